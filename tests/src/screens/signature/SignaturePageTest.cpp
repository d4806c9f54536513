#include "screens/signature/SignaturePage.h"

#include "gui/experiment/ExperimentNameWidget.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datastandin/DataServiceStandIn.h"
#include "datastandin/TestKeys.h"
#include "guitestsupport/LoginAnswer.h"
#include "guitestsupport/ModalWatcher.h"

#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using TestSupport::ServiceSession;

// Validity flags of the chambers in order: 1 valid, 2 invalid, others not flagged.
std::unique_ptr<ExperimentDataSet> dataSetWithFlags(const std::vector<int>& flags)
{
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, flags.size(), LibElectronicRecords::RegulatoryData());
    for (std::size_t chamber = 0; chamber < flags.size(); ++chamber) {
        experiment.chambers()[chamber]->setValidity(flags[chamber]);
    }
    return TestSupport::dataSetOf(std::move(experiment));
}

std::vector<int> allFlagged(std::size_t chambers)
{
    return std::vector<int>(chambers, 1);
}

class SignaturePageTest : public ::testing::Test {
protected:
    SignaturePageTest()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void build(const std::vector<int>& flags)
    {
        page.reset();
        dataSet = dataSetWithFlags(flags);
        page = std::make_unique<SignaturePage>(dataSet.get(), nullptr);
        page->resize(1200, 700);
        page->show();
    }

    QString text(const char* name) const
    {
        const auto* label = page->findChild<QLabel*>(name);
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    QStringList labelTexts() const
    {
        QStringList texts;
        for (const auto* label : page->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    }
    const QLabel* labelWith(const QString& prefix) const
    {
        for (const auto* label : page->findChildren<QLabel*>()) {
            if (label->text().startsWith(prefix)) {
                return label;
            }
        }
        return nullptr;
    }
    bool formShown() const { return page->findChild<QLineEdit*>("purpose_edit")->isVisibleTo(page.get()) && stack()->currentIndex() == 1; }
    QStackedLayout* stack() const { return page->findChild<QStackedLayout*>(); }
    QPushButton* signButton() const { return page->findChild<QPushButton*>("sign_button"); }
    std::wstring lastEntry() const
    {
        const auto trail = dataSet->experiment().auditTrail();
        return trail.empty() ? std::wstring() : trail.back().message;
    }
    std::size_t entryCount() const { return dataSet->experiment().auditTrail().size(); }

    // Presses the sign button and answers the login pop-up; `then` runs on the next pop-up after it.
    void pressSign(const QString& user, const std::wstring& password, std::function<void(QWidget*)> then = {})
    {
        TestSupport::answerNextLogin(user, password, std::move(then));
        QTest::mouseClick(signButton(), Qt::LeftButton);
    }

    ServiceSession session = ServiceSession::regulated();
    std::unique_ptr<ExperimentDataSet> dataSet;
    std::unique_ptr<SignaturePage> page;
};

TEST_F(SignaturePageTest, AnUnsignedExperimentShowsNoSignatureAndCountsItsFlags)
{
    session.loginWithAllPermissions(L"admin");
    // 5 valid, 4 invalid, 3 not flagged, one of them with a flag value that means nothing.
    build({1, 2, 1, 0, 2, 1, 7, 2, 1, 0, 2, 1});
    EXPECT_EQ(page->objectName(), "SignaturePage");
    EXPECT_EQ(text("signatory_status"), "No electronic signature has been recorded");
    EXPECT_EQ(text("signatory_user"), "User: n.a.");
    EXPECT_EQ(text("signatory_purpose"), "Meaning: n.a.");
    EXPECT_EQ(text("signatory_date"), "Date: n.a.");
    EXPECT_EQ(signButton()->text(), "Sign");
    const QStringList texts = labelTexts();
    EXPECT_TRUE(texts.contains("12 sample(s) in the experiment: "));
    EXPECT_TRUE(texts.contains("    - 5 sample(s) flagged as valid"));
    EXPECT_TRUE(texts.contains("    - 4 sample(s) flagged as invalid"));
    ASSERT_NE(labelWith("    - 3 sample(s) not flagged"), nullptr);
    EXPECT_TRUE(labelWith("    - 3 sample(s) not flagged")->styleSheet().contains("#E52620"));
    EXPECT_FALSE(labelWith("12 sample(s)")->styleSheet().contains("#E52620"));
}

TEST_F(SignaturePageTest, TheFormIsOfferedOnlyPastEveryGateInTurn)
{
    struct Case {
        const char* name;
        bool withPermission;
        std::vector<int> flags;
        QString reason; // empty: the form
    };
    const Case cases[] = {
        {"no permission, no chamber", false, {}, "Permission Denied."},
        {"no permission", false, allFlagged(3), "Permission Denied."},
        {"no chamber", true, {}, "No sample present in this experiment."},
        {"a chamber not flagged", true, {1, 0, 2}, "All sample(s) must be flagged."},
        {"every chamber flagged", true, {1, 2, 2}, ""},
    };
    for (const Case& c : cases) {
        ServiceSession cased = ServiceSession::regulated();
        if (c.withPermission) {
            cased.loginWithAllPermissions(L"admin");
        } else {
            cased.loginWithoutPermissions(L"reader");
        }
        build(c.flags);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(formShown()) << c.name;
        } else {
            EXPECT_EQ(stack()->currentIndex(), 0) << c.name;
            EXPECT_EQ(text("noSigningReasonDisplayer"), c.reason) << c.name;
        }
        if (c.flags.empty()) {
            EXPECT_TRUE(labelWith("0 sample(s)")->styleSheet().contains("#E52620")) << c.name;
        }
        page.reset();
    }
}

TEST_F(SignaturePageTest, SigningRecordsTheSignerMeaningAndDateAndAsksToSave)
{
    for (const QString& meaning : {QString(), QStringLiteral("Approved")}) {
        ServiceSession cased = ServiceSession::regulated();
        cased.loginAsValidator(L"validator");
        build(allFlagged(12));
        ExperimentNameWidget nameBar(dataSet.get());
        QSignalSpy signatures(dataSet.get(), &ExperimentDataSet::signatureChanged);
        QSignalSpy pressed(page.get(), &SignaturePage::signatureStatusChanged);
        ASSERT_TRUE(formShown());
        page->findChild<QLineEdit*>("purpose_edit")->setText(meaning);
        pressSign("validator", ServiceSession::validatorPassword());

        EXPECT_EQ(text("signatory_status"), "An electronic signature has been recorded");
        EXPECT_EQ(text("signatory_user"), "User: validator");
        EXPECT_EQ(text("signatory_purpose"), meaning.isEmpty() ? "Meaning: n.a." : "Meaning: Approved");
        EXPECT_TRUE(QRegularExpression("^Date: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                        .match(text("signatory_date"))
                        .hasMatch())
            << text("signatory_date").toStdString();
        EXPECT_EQ(lastEntry(), L"Experiment has been signed with the following meaning: " +
                                   (meaning.isEmpty() ? std::wstring(L"n.a") : meaning.toStdWString()));
        ASSERT_EQ(signatures.count(), 1);
        EXPECT_TRUE(signatures.at(0).at(0).toBool());
        EXPECT_EQ(pressed.count(), 1);
        const auto* edit = page->findChild<QLineEdit*>("purpose_edit");
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_FALSE(edit->isVisibleTo(page.get()));
        EXPECT_FALSE(labelWith("Meaning of signature:")->isVisibleTo(page.get()));
        EXPECT_FALSE(labelWith("With the electronic signature")->isVisibleTo(page.get()));
        EXPECT_EQ(signButton()->text(), "Unsign");
        EXPECT_TRUE(dataSet->isModified());
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return nameBar.findChild<QLabel*>("ExperimentNameLabel")->text().startsWith("*"); }));
        EXPECT_FALSE(nameBar.findChild<QLabel*>("signature_icon")->pixmap(Qt::ReturnByValue).isNull());
        page.reset();
    }
}

TEST_F(SignaturePageTest, AnotherValidatorMayNotUnsignWhileTheSignerAndAnAdministratorMay)
{
    session.loginAsValidator(L"val2");
    build(allFlagged(4));
    EXPECT_TRUE(formShown());
    pressSign("validator", ServiceSession::validatorPassword());
    ASSERT_TRUE(dataSet->experiment().isSigned());
    EXPECT_EQ(stack()->currentIndex(), 1); // the signer is logged in now
    EXPECT_EQ(signButton()->text(), "Unsign");

    session.loginAsValidator(L"val2");
    emit page->performUpdateContent();
    EXPECT_EQ(stack()->currentIndex(), 0);
    EXPECT_EQ(text("noSigningReasonDisplayer"), "Permission Denied.");

    session.loginWithAllPermissions(L"admin");
    emit page->performUpdateContent();
    ASSERT_EQ(stack()->currentIndex(), 1);
    QSignalSpy signatures(dataSet.get(), &ExperimentDataSet::signatureChanged);
    pressSign("admin", ServiceSession::allPermissionsPassword());
    EXPECT_FALSE(dataSet->experiment().isSigned());
    EXPECT_EQ(lastEntry(), L"Experiment signature has been broken.");
    ASSERT_EQ(signatures.count(), 1);
    EXPECT_FALSE(signatures.at(0).at(0).toBool());
    EXPECT_TRUE(page->findChild<QLineEdit*>("purpose_edit")->isVisibleTo(page.get()));
    EXPECT_TRUE(labelWith("Meaning of signature:")->isVisibleTo(page.get()));
    EXPECT_TRUE(labelWith("With the electronic signature")->isVisibleTo(page.get()));
    EXPECT_EQ(signButton()->text(), "Sign");
    EXPECT_EQ(text("signatory_user"), "User: n.a.");
}

TEST_F(SignaturePageTest, ACancelledLoginOrAUserWithoutTheRightChangesNothing)
{
    session.loginAsValidator(L"validator");
    build(allFlagged(3));
    QSignalSpy signatures(dataSet.get(), &ExperimentDataSet::signatureChanged);
    QSignalSpy pressed(page.get(), &SignaturePage::signatureStatusChanged);
    const std::size_t entries = entryCount();

    pressSign(QString(), std::wstring());
    EXPECT_FALSE(dataSet->experiment().isSigned());
    EXPECT_EQ(pressed.count(), 0);

    QString shownError;
    pressSign("reader", ServiceSession::noPermissionPassword(), [&](QWidget* modal) {
        for (const auto* label : modal->findChildren<QLabel*>()) {
            shownError += label->text();
        }
        qobject_cast<LibOrvidGui::PopUpWidget*>(modal)->closeAction()->trigger();
    });
    EXPECT_TRUE(shownError.contains("Error: Unable to sign")) << shownError.toStdString();
    EXPECT_FALSE(dataSet->experiment().isSigned());
    EXPECT_FALSE(dataSet->isModified());
    EXPECT_EQ(entryCount(), entries);
    EXPECT_EQ(signatures.count(), 0);
    EXPECT_EQ(text("noSigningReasonDisplayer"), "Permission Denied.");
    EXPECT_EQ(stack()->currentIndex(), 0);
}

// The real Data Service client: an account holding "Validate Experiment" signs under its own
// name and takes its signature back.
TEST(SignaturePageDataServiceTest, AnAccountOfTheDataServiceSignsAndUnsigns)
{
    TestSupport::DataServiceStandIn standIn;
    standIn.addAccount({"grace", "pa:ss", "Grace Hopper", "Validator", {"Validate Experiment"}});
    standIn.setClientPublicKey(TestSupport::clientKeys().publicKeySpki);
    LibElectronicRecords::OrvidDataServiceApi client(standIn.baseAddress(), TestSupport::clientKeys().privateKeyPkcs1,
                                                     std::chrono::milliseconds(5000));
    ASSERT_TRUE(client.initialize().get());
    LibElectronicRecords::UserManagement users;
    LibElectronicRecords::userService = &client;
    LibElectronicRecords::fileService = &client;
    LibElectronicRecords::userManagement = &users;
    ASSERT_TRUE(users.login(L"grace", L"pa:ss").get());
    {
        auto dataSet = dataSetWithFlags(allFlagged(2));
        SignaturePage page(dataSet.get(), nullptr);
        page.show();
        const auto press = [&] {
            TestSupport::whenModalOpens([](QWidget* modal) {
                modal->findChild<QLineEdit*>("username_edit")->setText("grace");
                modal->findChild<QLineEdit*>("password_edit")->setText("pa:ss");
                QTest::mouseClick(modal->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
            });
            QTest::mouseClick(page.findChild<QPushButton*>("sign_button"), Qt::LeftButton);
        };
        press();
        ASSERT_TRUE(dataSet->experiment().isSigned());
        EXPECT_EQ(dataSet->experiment().signature()->name, L"grace");
        press();
        EXPECT_FALSE(dataSet->experiment().isSigned());
    }
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
    LibElectronicRecords::userManagement = nullptr;
}

} // namespace
} // namespace Vostra::Gui
