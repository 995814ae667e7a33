#pragma once

// Fakes for the print, About and help tests.

#include "about/system_info.h"
#include "model/services.h"
#include "print/printer_access.h"
#include "support/fake_services.h"

#include <QMarginsF>
#include <QPrinter>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace flowrig::testing {

using ExtrasFakeMessages = fakes::RecordingMessages;
using ExtrasBox = ExtrasFakeMessages::Box;

// A printer that writes a PDF file, with no margins, so a point of the canvas lands
// on the page exactly where the canvas has it. The set-up dialog and the paper answer
// can be scripted.
class ExtrasPdfPrinter : public PrinterAccess {
public:
    explicit ExtrasPdfPrinter(const QString& file)
        : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
    {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(file);
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }

    QPrinter* printer() override { return printer_.get(); }
    bool setup(QWidget*) override
    {
        ++setup_calls;
        if (setup_accepts && !setup_file.isEmpty())
            printer_->setOutputFileName(setup_file);
        return setup_accepts;
    }
    PaperResult set_paper(const QPageSize& size) override
    {
        papers.push_back(size);
        if (paper_answer)
            return *paper_answer;
        return PrinterAccess::set_paper(size);
    }

    int setup_calls = 0;
    bool setup_accepts = true;
    QString setup_file; // the PDF file the set-up dialog chooses, if any
    std::vector<QPageSize> papers;
    std::optional<PaperResult> paper_answer;

private:
    std::unique_ptr<QPrinter> printer_;
};

// Registry values, files and program starts as a test sets them.
class ExtrasFakeLookup : public SystemLookup {
public:
    std::optional<std::string> registry_value(std::string_view key, std::string_view value) override
    {
        auto it = values.find({std::string(key), std::string(value)});
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    bool file_exists(const std::string& path) override { return files.count(path) > 0; }
    bool start_program(const std::string& path) override
    {
        started.push_back(path);
        return starts_ok;
    }

    std::map<std::pair<std::string, std::string>, std::string> values;
    std::set<std::string> files;
    std::vector<std::string> started;
    bool starts_ok = true;
};

} // namespace flowrig::testing
