// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of TForm1 as its controls hold them, and its file commands,
// which InputFiles carries out.
#include "document/input_file.h"
#include "ui/events_grid.h"
#include "ui/input_files.h"
#include "ui/main_window.h"
#include "ui/number_field.h"

namespace bexorel {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString TForm1::defaultInputName() const { return files_->defaultInputName(); }
QString TForm1::currentFile() const { return files_->currentFile(); }
bool TForm1::inputsModified() const { return files_->inputsModified(); }
bool TForm1::openInputFile(const QString& path) { return files_->openInputFile(path); }

void TForm1::FillFileList() { files_->fillFileList(); }
void TForm1::LoadInputFile() { files_->loadFileBoxItem(); }
void TForm1::FileBoxChange() { files_->fileBoxChanged(); }
void TForm1::NewButtonClick() { files_->newInputs(); }
void TForm1::OpenButClick() { files_->open(); }
void TForm1::SaveButClick() { files_->saveWithDialog(); }
void TForm1::MenuSaveCurrentClick() { files_->saveCurrent(); }

InputDocument TForm1::document(bool typed) const
{
    InputDocument doc;
    doc.confidence = ConfEd->text().toStdString();
    doc.fund = FundEd->text().toStdString();
    doc.minStake = MinStakeEd->text().toStdString();
    doc.target = TargetEd->text().toStdString();
    const auto text = [&](int c, int row) {
        return (typed ? Events->typedText(c, row) : Events->cellText(c, row)).toStdString();
    };
    // A name typed into a column without odds counts too: it is not lost
    // without the unsaved mark.
    for (int c = 1; c <= kMaxEvents; ++c)
        doc.events.push_back({text(c, 1), text(c, 2), text(c, EventsGrid::kNameRow)});
    // The columns up to the last that holds a text.
    while (!doc.events.empty() && doc.events.back() == EventTexts{}) doc.events.pop_back();
    return doc;
}

void TForm1::show(const InputDocument& inputs)
{
    ConfEd->setShownText(qs(inputs.confidence));
    FundEd->setShownText(qs(inputs.fund));
    MinStakeEd->setShownText(qs(inputs.minStake));
    TargetEd->setShownText(qs(inputs.target));
    Events->finishEdit();
    for (std::size_t i = 0; i < inputs.events.size() && i < static_cast<std::size_t>(kMaxEvents); ++i) {
        const int column = static_cast<int>(i) + 1;
        Events->setCellText(column, 1, qs(inputs.events[i].fair));
        Events->setCellText(column, 2, qs(inputs.events[i].line));
        Events->setCellText(column, EventsGrid::kNameRow, qs(inputs.events[i].name));
    }
}

void TForm1::ClearEventsAndResults()
{
    Events->finishEdit();
    Events->clearEvents();
    clearResults();
    engine_->discardResults();
    UpdateRunControls();
}

}  // namespace bexorel
