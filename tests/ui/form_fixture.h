// SPDX-License-Identifier: GPL-3.0-or-later
// A main window over a temporary program directory, with dialogs answered
// by the test (the print dialog, Export's and Save Image's are the real
// ones unless the test answers them).
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/events_grid.h"
#include "ui/main_window.h"
#include "ui/results_grid.h"
#include "widgets/answered_dialogs.h"
#include "widgets/dialogs.h"
#include "widgets/print_service.h"

// Readable QStrings in the messages of failed checks.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bexorel::test {

struct StubDialogs : AnsweredDialogs {
    struct Call {
        std::string kind;  // "question", "warning", "open", "save", "import", "unsaved", "overwrite"
        QString text;      // the message, or the initial file name of a dialog
        QString dir;       // the initial directory of a dialog
        QString detail;    // the informative text of a question
    };
    std::vector<Call> calls;
    std::deque<bool> answers;  // for questions; Yes when none is left
    QString openResult, saveResult;
    int beeps = 0;
    std::function<void(const QString&)> onQuestion;

    bool question(QWidget*, const QString& text) override
    {
        calls.push_back({"question", text, {}, {}});
        if (onQuestion) onQuestion(text);
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Runs while a warning is open, before it is closed.
    std::function<void(const QString&)> onWarning;
    void warning(QWidget*, const QString& text) override
    {
        calls.push_back({"warning", text, {}, {}});
        if (onWarning) onWarning(text);
    }
    QString openFileName(QWidget*, const QString& dir, const QString& name) override
    {
        calls.push_back({"open", name, dir, {}});
        return openResult;
    }
    QString saveFileName(QWidget*, const QString& dir, const QString& name) override
    {
        calls.push_back({"save", name, dir, {}});
        return saveResult;
    }
    QString eventsResult;  // the file the import dialog gives
    QString openEventsFileName(QWidget*, const QString& dir) override
    {
        calls.push_back({"import", {}, dir, {}});
        return eventsResult;
    }
    void beep() override { ++beeps; }
    std::deque<Unsaved> unsavedAnswers;  // Discard when none is left
    // Runs when the unsaved-inputs question is asked, before it is answered.
    std::function<void()> onUnsaved;
    Unsaved askUnsaved(QWidget*, const QString& text, const QString& detail) override
    {
        calls.push_back({"unsaved", text, {}, detail});
        if (onUnsaved) onUnsaved();
        if (unsavedAnswers.empty()) return Unsaved::Discard;
        const Unsaved a = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return a;
    }
    std::deque<bool> overwriteAnswers;  // Cancel when none is left
    bool askOverwrite(QWidget*, const QString& text, const QString& detail) override
    {
        calls.push_back({"overwrite", text, {}, detail});
        if (overwriteAnswers.empty()) return false;
        const bool a = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return a;
    }
    QStringList places;
    void setPlaces(const QStringList& folders) override { places = folders; }
    QString ledgerResult;  // the ledger the New and Open Ledger dialogs give
    QString ledgerFileName(QWidget*, const QString& dir, bool create) override
    {
        calls.push_back({create ? "new ledger" : "open ledger", {}, dir, {}});
        return ledgerResult;
    }
    // Fills in and answers a dialog of the program's own; cancels it when empty.
    std::function<bool(QDialog&)> dialogAnswer;
    bool runDialog(QDialog& dialog) override { return dialogAnswer && dialogAnswer(dialog); }

    std::vector<QString> messages(const std::string& kind) const
    {
        std::vector<QString> out;
        for (const Call& c : calls)
            if (c.kind == kind) out.push_back(c.text);
        return out;
    }
};

// The bytes of a file of these lines, each CR LF ended.
std::string inputFile(const std::vector<std::string>& lines);

class FormTest : public ::testing::Test {
protected:
    void TearDown() override;

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void writeFile(const QString& name, const std::string& bytes);
    std::string readFile(const QString& name) const;
    // Creates the window; the files of the program directory are read now.
    void open();
    // Shows the window and makes it the active one, as focus and shortcuts need.
    void showActive();

    template <class T>
    T* find(const char* name) const
    {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    EventsGrid& events() const { return *find<EventsGrid>("Events"); }
    ResultsGrid& results() const { return *find<ResultsGrid>("Results"); }
    QLineEdit& field(const char* name) const { return *find<QLineEdit>(name); }
    QComboBox& fileBox() const { return *find<QComboBox>("FileBox"); }
    QString counter() const { return find<QLabel>("VarCounter")->text(); }
    QStringList fileBoxItems() const;

    // Start, and wait for the end when the inputs were accepted.
    void runToEnd();
    // Waits for a run already going to end.
    void waitForEnd();
    void setEvents(const std::vector<std::pair<QString, QString>>& columns);
    // Twelve events: a run long enough to be watched, sorted and stopped.
    void setLongRunInputs();
    // The texts of the events grid and the fields, as Start reads them.
    InputDocument windowTexts() const;
    // The rows that a fresh engine shows for the texts of the window: what
    // bexorel-cli prints for them. key -1 is the mode's own key.
    std::vector<ResultRow> engineRows(StakingMode mode, int key = -1) const;
    void expectGridShows(const std::vector<ResultRow>& rows) const;
    // The texts of data row r of Results, columns 0 to 12.
    QStringList resultRow(int r) const;

    QTemporaryDir dir;
    StubDialogs dialogs;
    PrintService printService{dialogs};
    std::unique_ptr<TForm1> form;
};

}  // namespace bexorel::test
