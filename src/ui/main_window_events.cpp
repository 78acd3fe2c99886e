// SPDX-License-Identifier: GPL-3.0-or-later
// Events from elsewhere: Import Events... reads a file of events, Paste
// Events the clipboard's text, Copy Events puts the grid's events out in
// the same form (document/events_text.h); Fair from Market... gives a Fair
// cell the fair odds of a market's prices.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <variant>

#include "document/events_text.h"
#include "document/regular_file.h"
#include "report/odds_text.h"
#include "report/market_text.h"
#include "widgets/dialogs.h"
#include "ui/events_grid.h"
#include "ui/input_files.h"
#include "ui/main_window.h"

namespace bexorel {

bool TForm1::takeEventsText(const std::string& text, const QString& source, const QString& refused)
{
    const auto read = readEventsText(text, decimalSeparator());
    if (const auto* error = std::get_if<EventsTextError>(&read)) {
        dialogs_.warning(this, QString("Line %1 of %2 %3. %4")
                                   .arg(error->line)
                                   .arg(source, QString::fromStdString(error->reason), refused));
        return false;
    }
    const auto& events = std::get<std::vector<EventTexts>>(read);
    if (events.empty()) {
        dialogs_.warning(this, QString("There are no events in %1. %2").arg(source, refused));
        return false;
    }
    // The whole table replaces the events; the fields stay as they are.
    Events->finishEdit();
    InputDocument doc = document();
    doc.events = events;
    Events->clearEvents();
    show(doc);
    return true;
}

void TForm1::EventsPaste()
{
    if (run_->isActive()) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        dialogs_.warning(this, "The clipboard holds no text to paste.");
        return;
    }
    // One value, as a spreadsheet copies one cell, goes into the current cell.
    const QModelIndex current = Events->currentIndex();
    if (const auto value = singleValue(text.toStdString()); value && current.isValid()) {
        Events->finishEdit();
        // Odds in a bookmaker's form become decimal odds, as when typed.
        const int row = current.row() + 1;
        std::string stored = *value;
        if (row == 1 || row == 2)
            stored = decimalOddsText(stored, row == 1 ? OddsSide::Fair : OddsSide::Line,
                                     decimalSeparator())
                         .value_or(stored);
        Events->setCellText(current.column() + 1, row, QString::fromStdString(stored));
        return;
    }
    takeEventsText(text.toStdString(), "the pasted text", "Nothing was pasted.");
}

void TForm1::EventsCopy()
{
    // What a save writes: the events up to the first empty Fair cell, with
    // what is typed in an open cell.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(writeEventsText(savedPart(document(true)).events)));
}

void TForm1::MenuImportEventsClick()
{
    const QString path = dialogs_.openEventsFileName(this, importDir_.isEmpty() ? QDir::homePath() : importDir_);
    if (path.isEmpty()) return;
    importDir_ = QFileInfo(path).absolutePath();
    const QString shown = QDir::toNativeSeparators(path);
    std::string bytes, reason;
    // One byte past the bound tells a file that is too large.
    if (!readRegularFile(QFile::encodeName(path).toStdString(), kMaxInputBytes + 1, bytes, reason)) {
        dialogs_.warning(this, QString("Cannot read %1: %2.").arg(shown, QString::fromStdString(reason)));
        return;
    }
    if (bytes.size() > kMaxInputBytes) {
        dialogs_.warning(this, QString("Cannot read %1: %2.").arg(shown, InputFiles::readFailure(kInputTooLarge)));
        return;
    }
    takeEventsText(bytes, QFileInfo(path).fileName(), "Nothing was imported.");
}

void TForm1::EventsFairFromMarket()
{
    if (run_->isActive()) return;
    if (!Events->onFairCell()) {
        dialogs_.beep();
        return;
    }
    Events->finishEdit();
    const int column = Events->currentIndex().column() + 1;
    const auto choice = dialogs_.fairFromMarket(this, QChar(eventLetter(column)), fairMethod_);
    if (!choice) return;
    fairMethod_ = choice->method;
    Events->setCellText(column, 1, QString::fromStdString(fairOddsText(choice->odds, decimalSeparator())));
}

}  // namespace bexorel
