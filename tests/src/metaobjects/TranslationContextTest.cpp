// The English catalogue is keyed by the fully qualified class names: every context of its
// source is "QObject" or a class of the contract, and one text of each class that has texts
// is translated under that class's meta-object name.

#include "MetaObjectContract.h"
#include "RegisteredClasses.h"

#include "shell/CentralScreen.h"
#include "testsupport/TestProgramPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace Vostra::Gui {
namespace {

// The first source text and its translation of every context of the catalogue's source.
std::map<std::string, std::pair<QString, QString>> firstMessageByContext()
{
    QFile file(Vostra::TestSupport::pathFromTestProgram(VEXOR_TRANSLATIONS_DIR "/zephralvexor_en.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::map<std::string, std::pair<QString, QString>> messages;
    std::string context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText().toStdString();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && messages.count(context) == 0) {
            messages[context] = {source, xml.readElementText()};
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

class TranslationContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/translations/zephralvexor_en.qm")));
        QCoreApplication::installTranslator(&catalogue);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&catalogue); }

    QTranslator catalogue;
};

TEST_F(TranslationContextTest, AStageTitleIsTranslatedInTheCentralScreensContext)
{
    EXPECT_EQ(CentralScreen::tr("Plots And\nPopulations"), "Plots &\nPopulations");
    EXPECT_EQ(QCoreApplication::translate("Vostra::Gui::CentralScreen", "Plots And\nPopulations"),
              "Plots &\nPopulations");
    EXPECT_EQ(QCoreApplication::translate("CentralScreen", "Plots And\nPopulations"), "Plots And\nPopulations");
}

TEST_F(TranslationContextTest, EveryContextIsAClassNameAndTranslatesUnderItsMetaObjectName)
{
    std::map<std::string, const QMetaObject*> registered;
    for (const QMetaObject* meta : MetaObjectContract::registeredMetaObjects()) {
        registered[meta->className()] = meta;
    }
    const auto messages = firstMessageByContext();
    EXPECT_GT(messages.size(), 1u);
    for (const auto& [context, message] : messages) {
        SCOPED_TRACE(context);
        EXPECT_TRUE(context == "QObject" || MetaObjectContract::findRow(context) != nullptr);
        const auto meta = registered.find(context);
        const char* translationContext = meta == registered.end() ? context.c_str() : meta->second->className();
        EXPECT_EQ(QCoreApplication::translate(translationContext, message.first.toUtf8().constData()), message.second);
    }
}

} // namespace
} // namespace Vostra::Gui
