#include "visualization/matrix/MatrixWidget.h"

#include "libutils/RuntimeError.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace Vostra::Gui::Visualization {
namespace {

const QStringList threeChannels{QStringLiteral("Blue"), QStringLiteral("Green"), QStringLiteral("Red")};

QDoubleSpinBox* field(const MatrixWidget& editor, int channel, int row)
{
    return editor.findChild<QDoubleSpinBox*>(QStringLiteral("compensation_matrix_widget_%1_%2").arg(channel).arg(row));
}

QLabel* cell(const MatrixWidget& editor, int gridRow, int gridColumn)
{
    auto* grid = qobject_cast<QGridLayout*>(editor.layout());
    QLayoutItem* item = grid->itemAtPosition(gridRow, gridColumn);
    return item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

QStringList rowHeaders(const MatrixWidget& editor, int channelCount)
{
    QStringList texts;
    for (int row = 0; row <= channelCount; ++row) {
        texts << cell(editor, row + 1, 0)->text();
    }
    return texts;
}

QStringList columnHeaders(const MatrixWidget& editor, int channelCount)
{
    QStringList texts;
    for (int column = 0; column < channelCount; ++column) {
        texts << cell(editor, 0, column + 1)->text();
    }
    return texts;
}

// Flat list form: the coefficients column by column, then the translations.
LibOrvid::Compensation fourChannelCompensation()
{
    std::vector<double> values(20, 0.0);
    for (int i = 0; i < 4; ++i) {
        values[static_cast<std::size_t>(i * 4 + i)] = 1.0;
    }
    values[1] = 0.125;       // C(1, 0)
    values[4 * 3 + 2] = -0.3; // C(2, 3)
    values[16] = 150.5;
    values[19] = 12;
    return LibOrvid::Compensation(values);
}

TEST(MatrixWidget, ANewEditorShowsDefaultHeadersZerosAndAFixedDiagonal)
{
    const MatrixWidget editor(threeChannels, nullptr);
    EXPECT_EQ(editor.objectName(), QStringLiteral("compensation_matrix_widget"));
    EXPECT_EQ(rowHeaders(editor, 3), (QStringList{"Negative", "Fluorophore 0", "Fluorophore 1", "Fluorophore 2"}));
    EXPECT_EQ(columnHeaders(editor, 3), threeChannels);
    EXPECT_EQ(cell(editor, 2, 0)->objectName(), QStringLiteral("row_header_1"));
    EXPECT_EQ(cell(editor, 0, 0), nullptr);
    for (int channel = 0; channel < 3; ++channel) {
        const auto* background = field(editor, channel, 0);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->value(), 0.0);
        EXPECT_EQ(background->maximum(), 65535.0);
        EXPECT_EQ(background->decimals(), 2);
        for (int fluorophore = 0; fluorophore < 3; ++fluorophore) {
            const auto* coefficient = field(editor, channel, fluorophore + 1);
            ASSERT_NE(coefficient, nullptr);
            EXPECT_EQ(coefficient->decimals(), 7);
            EXPECT_EQ(coefficient->value(), channel == fluorophore ? 1.0 : 0.0);
            EXPECT_EQ(coefficient->isEnabled(), channel != fluorophore);
            EXPECT_EQ(coefficient->minimum(), channel == fluorophore ? 0.0 : -10.0);
        }
    }
    EXPECT_TRUE(editor.matrix().isIdentity());
}

TEST(MatrixWidget, SetMatrixRebuildsOnlyForAnotherChannelCount)
{
    MatrixWidget editor(threeChannels, nullptr);
    auto* oldField = field(editor, 0, 0);
    editor.setMatrix(LibOrvid::Compensation(std::vector<double>{1, 0.5, 0, 0, 1, 0, 0, 0, 1, 7, 0, 0}));
    EXPECT_EQ(field(editor, 0, 0), oldField);
    EXPECT_EQ(field(editor, 0, 0)->value(), 7.0);
    EXPECT_EQ(field(editor, 1, 1)->value(), 0.5); // C(1, 0): fluorophore 0 seen in channel 1

    QSignalSpy changes(&editor, &MatrixWidget::valueChanged);
    const auto four = fourChannelCompensation();
    editor.setMatrix(four);
    EXPECT_EQ(changes.count(), 4); // the non-zero off-diagonal coefficients and backgrounds
    EXPECT_EQ(columnHeaders(editor, 4), (QStringList{"Blue", "Green", "Red", ""}));
    EXPECT_EQ(rowHeaders(editor, 4).last(), QStringLiteral("Fluorophore 3"));
    ASSERT_NE(field(editor, 3, 4), nullptr);
    EXPECT_FALSE(field(editor, 3, 4)->isEnabled());
    EXPECT_TRUE(editor.matrix() == four);
}

TEST(MatrixWidget, ValuesAreClampedAndRoundedByTheFields)
{
    MatrixWidget editor(QStringList{"A", "B"}, nullptr);
    // C = [[1, 12], [0.123456789, 150]] column by column, translations 70000 and 1.234.
    editor.setMatrix(LibOrvid::Compensation(std::vector<double>{1, 0.123456789, 12, 150, 70000, 1.234}));
    const auto shown = editor.matrix();
    EXPECT_EQ(shown.coefficient(1, 0), 0.1234568);
    EXPECT_EQ(shown.coefficient(0, 1), 10.0);
    EXPECT_EQ(shown.coefficient(1, 1), 99.99);
    EXPECT_EQ(shown.translation(0), 65535.0);
    EXPECT_EQ(shown.translation(1), 1.23);
}

TEST(MatrixWidget, ASingularCoefficientBlockThrows)
{
    MatrixWidget editor(QStringList{"A", "B"}, nullptr);
    field(editor, 0, 2)->setValue(1.0);
    field(editor, 1, 1)->setValue(1.0);
    try {
        (void)editor.matrix();
        FAIL() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Matrix is not invertible");
    }
}

TEST(MatrixWidget, LabelsOfTheWrongLengthAreKeptForTheNextRebuild)
{
    MatrixWidget editor(threeChannels, nullptr);
    const QStringList fourRows{"Neg", "FAM", "HEX", "ROX"};
    editor.setLabels(fourRows, QStringList{"c0", "c1", "c2"});
    EXPECT_EQ(rowHeaders(editor, 3), fourRows);
    EXPECT_EQ(columnHeaders(editor, 3), (QStringList{"c0", "c1", "c2"}));

    const QStringList fiveRows{"Neg", "FAM", "HEX", "ROX", "Cy5"};
    const QStringList fourColumns{"c0", "c1", "c2", "c3"};
    editor.setLabels(fiveRows, fourColumns);
    EXPECT_EQ(rowHeaders(editor, 3), fourRows);
    EXPECT_EQ(columnHeaders(editor, 3), (QStringList{"c0", "c1", "c2"}));

    editor.setMatrix(LibOrvid::Compensation(4));
    EXPECT_EQ(rowHeaders(editor, 4), fiveRows);
    EXPECT_EQ(columnHeaders(editor, 4), fourColumns);

    // Row labels too short for a rebuilt grid fall back to the defaults.
    editor.setLabels(QStringList{"only"}, fourColumns);
    editor.setMatrix(LibOrvid::Compensation(std::size_t{2}));
    EXPECT_EQ(rowHeaders(editor, 2), (QStringList{"Negative", "Fluorophore 0", "Fluorophore 1"}));
    EXPECT_EQ(columnHeaders(editor, 2), (QStringList{"c0", "c1"}));
}

} // namespace
} // namespace Vostra::Gui::Visualization
