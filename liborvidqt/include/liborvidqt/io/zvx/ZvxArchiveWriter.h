#pragma once
// Experiment templates: the reader-archive (.zvx) written from a reader-side experiment for the
// acquisition instrument.

#include <QException>
#include <QFuture>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vostra::LibOrvidQt::ReaderExperiment {
class Experiment;
}

namespace Vostra::LibOrvidQt::IO {

namespace Impl {
struct ZvxArchiveWriter;
}

// Writes one experiment template. The archive goes to a temporary file beside the target and
// replaces the target only once it is complete; a failure leaves an existing target as it was
// and removes the temporary file.
class ZvxArchiveWriter {
public:
    // Chambers written so far and all chambers of the experiment.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    static constexpr std::uint64_t formVersion = 2;

    // The source outlives the writer and does not change while write() runs. Creates the
    // temporary archive; RuntimeError "unable to create file <path>" when it cannot.
    ZvxArchiveWriter(const ReaderExperiment::Experiment& source, const std::wstring& targetPath);
    ~ZvxArchiveWriter();
    ZvxArchiveWriter(const ZvxArchiveWriter&) = delete;
    ZvxArchiveWriter& operator=(const ZvxArchiveWriter&) = delete;

    // Writes every entry, then puts the archive in place of the target. Once only. Raises
    // RuntimeError on the first failure.
    void write(const Progress& progress = {});

private:
    std::unique_ptr<Impl::ZvxArchiveWriter> m_impl;
};

// The failure of a template written in the background, carried across threads.
class TemplateWriteFailure : public QException {
public:
    explicit TemplateWriteFailure(std::wstring message);
    const std::wstring& wideMessage() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }
    void raise() const override { throw *this; }
    TemplateWriteFailure* clone() const override { return new TemplateWriteFailure(*this); }

private:
    std::wstring m_message;
    std::string m_utf8;
};

// Writes the template on a pool thread. The future's progress counts chambers; a failure is
// raised again by waitForFinished() as TemplateWriteFailure. The source must outlive the task.
QFuture<void> writeTemplateInBackground(const ReaderExperiment::Experiment& source, const std::wstring& targetPath);

// An analysis image as the 8-bit RGB picture stored beside it. RuntimeError for an image
// without pixels.
QImage toDisplayImage(const QImage& image);

} // namespace Vostra::LibOrvidQt::IO
