/*
 * Supplies the application's fixed description of itself, with one display-name constant feeding
 * the record, its about text and the separate name getter, so that the three agree.
 */
#include "gui/about/ApplicationInformation.h"

namespace Vostra::Gui {

namespace {

const wchar_t* const displayName = L"Zephral Vexor";

// Joins `name` into text whose line breaks are "<br>" tags, so a name holding markup characters
// would be read as markup too.
std::wstring aboutText(const std::wstring& name)
{
    return L"The " + name + L" software is the data analysis application of the\u00A0orvid\u00AE system.<br>" + name +
           L" software is used to analyze data from the images acquired using the Kavri6 or Kavri3 instrument<br>"
           L"and the Zephral Reader software, and to calculate the absolute concentrations of targeted nucleic "
           L"acids.<br>" +
           name + L" software is intended for use by laboratory personnel trained in the techniques of Zephral "
                  L"Digital PCR\u2122<br>" +
           name + L" software is intended to be used only with orvid\u00AE system.<br>For Research Use Only. Not for use "
                  L"in diagnostic procedures.<br>.";
}

} // namespace

ApplicationInfo getApplicationInfo()
{
    ApplicationInfo info;
    info.version = LibUtils::VostraVersion(4, 0, 10, 3);
    info.useCategory = 1;
    info.regulated = false;
    info.displayName = displayName;
    info.identifier = L"ZephralVexor";
    // The empty wide literal makes the joined literal wide; the macro must therefore expand to a
    // string literal, as must the two address macros below.
    info.catalogueReference = L"" VEXOR_CATALOGUE_REFERENCE;
    // Reads the name just stored, so it has to follow that assignment.
    info.aboutText = aboutText(info.displayName);
    info.manualLinks = {{L"3-color orvid\u00AE system", L"" VEXOR_THREE_COLOR_MANUAL_ADDRESS},
                        {L"6-color orvid\u00AE system", L"" VEXOR_SIX_COLOR_MANUAL_ADDRESS}};
    return info;
}

std::wstring getResearchApplicationName()
{
    return displayName;
}

} // namespace Vostra::Gui
