/*
 * Loads the widget catalogue into a QTranslator that is never installed and looks texts up by
 * context and source; an empty result means the catalogue has no entry.
 */
#include "liborvidgui/WidgetTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(WidgetCatalogue, ReplacesTheLoginRefusal)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(Vostra::LibOrvidGui::widgetCataloguePath));
    EXPECT_EQ(catalogue.translate("Vostra::LibOrvidGui::LoginPopup", "Login failed"),
              QStringLiteral("Login failed: please try again or ask an administrator/manager"));
    // Texts without an entry keep their source text.
    EXPECT_TRUE(catalogue.translate("Vostra::LibOrvidGui::LoginPopup", "Log in").isEmpty());
}

} // namespace
