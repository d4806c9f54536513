#pragma once
// Builds reader archives (.zvx) for tests: entries in the order they are added, "\" as the
// folder separator, names stored as UTF-8. The form helpers write the instrument's XML forms
// of Version 1 (no Version attribute) or 2 from the numbers the caller gives, so a test sees
// exactly what the archive holds.

#include "liborvid/analysis/DataModelDroplet.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::TestSupport::Zvx {

// Version 1 forms carry no Version attribute (the readers' default); Version 2 writes "2".
enum class FormVersion { One, Two };

struct FormFluorophore {
    // FluorophoreID as written: channel + 1 in Version 2, 1 to 3 in the legacy three-channel form.
    unsigned id = 1;
    std::string name = "FAM";
    std::string target = "T";
    std::string colorId = "#FF2f39c0";
    std::string colorName = "Blue";
};

struct FormScanChannel {
    unsigned illuminationId = 1;
    std::uint64_t exposure = 100;
};

struct FormChamberChannel {
    unsigned fluorophoreId = 1;
    std::string sampleType = "U";
    std::string concentration = "100";
    std::string dilution = "1";
};

struct Artifact {
    long long x = 0;
    long long y = 0;
};

// The current forms' fluorophores of the channels (names "Dye<channel>", targets "T<channel>").
std::vector<FormFluorophore> currentFluorophores(const std::vector<std::size_t>& channels);
std::vector<FormScanChannel> currentScanChannels(const std::vector<std::size_t>& channels);
std::vector<FormChamberChannel> currentChamberChannels(const std::vector<std::size_t>& channels);

std::string experimentFormXml(FormVersion version, const std::vector<FormFluorophore>& fluorophores,
                              const std::string& comments = "run comment", const std::string& chipType = "ilvo");
std::string scanningFormXml(FormVersion version, const std::vector<FormScanChannel>& channels,
                            const std::string& zValue = "1.25");
// Without a sample id the SampleID attribute is left out; without a comment ChamberComment.
std::string chamberFormXml(FormVersion version, const std::vector<FormChamberChannel>& channels,
                           const std::string* sampleId, const std::string* comment);
std::string chipDetailsXml(const std::string& chipPosition, const std::string& holderPosition = "1");
// "Green" general flag, one flag "Droplets" (Green, 0.9).
std::string displayResultsXml(const std::string& generalFlag = "Green");
// Every element in order, poolings as lists of labels; `elements` of (name, text) pairs come
// right after the root, so a test chooses which to leave out.
std::string experimentDetailsXml(const std::vector<std::pair<std::string, std::string>>& elements,
                                 const std::vector<std::vector<std::string>>& poolings = {});
// The complete details of a run (every element of the form).
std::vector<std::pair<std::string, std::string>> completeDetailsElements();

// "AnalysisResults.json": version (none: left out), droplets with "fluo" keys as channel
// numbers ("fluo" null for a droplet without fluorescence), artefacts (none: left out).
std::string analysisResultsJson(const std::vector<LibOrvid::Droplet>& droplets, const int* version = nullptr,
                                const std::vector<Artifact>* artifacts = nullptr);

// An 8-bit grey PNG filled with `level`.
QByteArray greyPng(int width, int height, int level);

// One chamber of an archive built by ZvxArchiveBuilder::addChamber.
struct ChamberEntries {
    std::string chip = "CHIP";
    std::string label = "A1";
    std::string sampleId = "S1";
    std::string comment;
    // Channels of the chamber form; image n = channel + 1 unless imageNumbers says otherwise.
    std::vector<std::size_t> channels{0};
    FormVersion formVersion = FormVersion::Two;
    std::vector<LibOrvid::Droplet> droplets;
    // The "version" of AnalysisResults.json.
    int resultsVersion = 2;
    // The chamber folder's name; empty: label "_" sample id.
    std::string folder;
    // One PNG per channel filled with imageLevel + channel, unless false.
    bool images = true;
    int imageLevel = 10;
    int imageSide = 4;
};

// The name of the chamber's folder: its folder, or label "_" sample id.
std::string chamberFolderName(const ChamberEntries& chamber);

class ZvxArchiveBuilder {
public:
    ZvxArchiveBuilder& add(const QString& name, const QByteArray& content);
    ZvxArchiveBuilder& add(const QString& name, const std::string& content);
    // An entry stored deflated whose directory records `declaredSize` as its uncompressed size.
    ZvxArchiveBuilder& addWithDeclaredSize(const QString& name, const QByteArray& content, std::uint64_t declaredSize);

    // ExperimentForm.xml and ScanningForm.xml of Version 2 for the channels.
    ZvxArchiveBuilder& addCurrentForms(const std::vector<std::size_t>& channels);
    // The chamber folder <chip>\<label>_<sample>\ with ChamberForm.xml, AnalysisResults.xml,
    // AnalysisResults.json and the images <chip>_<label>_<sample>_<n>.png; the chip's
    // ChipDetails.xml must be added apart (addChip).
    ZvxArchiveBuilder& addChamber(const ChamberEntries& chamber);
    ZvxArchiveBuilder& addChip(const std::string& chip, unsigned chipPosition, unsigned holderPosition = 1);

    // Writes the archive; false when it cannot be written.
    bool write(const QString& path) const;

private:
    struct Entry {
        QString name;
        QByteArray content;
        std::uint64_t declaredSize;
        bool lying;
    };
    std::vector<Entry> m_entries;
};

} // namespace Vostra::TestSupport::Zvx
