// SPDX-License-Identifier: GPL-3.0-or-later
// The input files of TForm1: the file list in FileBox, loading, New, Open
// and Save.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "ui/dialogs.h"
#include "ui/events_grid.h"
#include "document/input_file.h"
#include "ui/main_window.h"
#include "ui/program_dir.h"
#include "document/settings_file.h"

namespace bexorel {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The index at which a name takes its sorted place in the box's list.
int sortedPlace(const QComboBox& box, const QString& name)
{
    int i = 0;
    while (i < box.count() && QString::compare(box.itemText(i), name) < 0) ++i;
    return i;
}

bool sameDirectory(const QString& a, const QString& b)
{
    const auto canonical = [](const QString& d) {
        const QString c = QFileInfo(d).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QDir(d).absolutePath()) : c;
    };
    return QString::compare(canonical(a), canonical(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

void TForm1::FillFileList()
{
    const auto entries = QDir(programDir_).entryInfoList({"*.BXR"}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString name = qs(upperAscii(entry.fileName().toStdString()));
        // demo.bxr and DEMO.BXR side by side give one item.
        if (FileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) continue;
        FileBox->insertItem(sortedPlace(*FileBox, name), name);
    }
    // The first item inserted became current by itself: only the default counts.
    FileBox->setCurrentIndex(
        FileBox->findText(defaultInputName_, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (FileBox->currentIndex() < 0) FileBox->setEditText({});
}

void TForm1::selectFileBoxItem(const QString& name)
{
    const int i = FileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) FileBox->setCurrentIndex(i);
}

void TForm1::LoadInputFile()
{
    const QString path = findFileInDir(programDir_, FileBox->currentText());
    if (path.isEmpty()) return;
    InputValues values;  // a file that cannot be read loads as an empty one
    readInputFile(localPath(path), values);
    const InputDocument texts = loadedTexts(values, decimalSeparator());
    ConfEd->setText(qs(texts.confidence));
    FundEd->setText(qs(texts.fund));
    MinStakeEd->setText(qs(texts.minStake));
    TargetEd->setText(qs(texts.target));
    Events->finishEdit();
    for (std::size_t i = 0; i < texts.events.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        Events->setCellText(column, 1, qs(texts.events[i].first));
        Events->setCellText(column, 2, qs(texts.events[i].second));
    }
}

void TForm1::ClearEventsAndResults()
{
    Events->finishEdit();
    Events->clearEvents();
    clearResults();
    engine_->state.resultsReady = false;
    UpdateRunControls();
}

void TForm1::FileBoxChange()
{
    ClearEventsAndResults();
    LoadInputFile();
}

void TForm1::NewButtonClick()
{
    ClearEventsAndResults();
    FileBox->setCurrentIndex(-1);
    FileBox->setEditText({});
}

void TForm1::OpenButClick()
{
    const QString path = dialogs_.openFileName(this, programDir_, defaultInputName_);
    if (path.isEmpty()) return;
    // Only the name counts: the file loaded is its namesake in the program's directory.
    selectFileBoxItem(qs(listName(path.toStdString())));
    FileBoxChange();
}

void TForm1::SaveButClick()
{
    Events->commitEdit();
    const QString path = dialogs_.saveFileName(this, programDir_, FileBox->currentText());
    if (path.isEmpty()) return;

    InputDocument doc;
    doc.confidence = ConfEd->text().toStdString();
    doc.fund = FundEd->text().toStdString();
    doc.minStake = MinStakeEd->text().toStdString();
    doc.target = TargetEd->text().toStdString();
    for (int c = 1; c <= kEventColumns && Events->fairFilled(c); ++c)
        doc.events.emplace_back(Events->cellText(c, 1).toStdString(),
                                Events->cellText(c, 2).toStdString());
    std::string error;
    if (!writeFileAtomically(localPath(path), writeInputFile(doc), error)) {
        dialogs_.warning(this, QString("Cannot save %1: %2").arg(QDir::toNativeSeparators(path),
                                                                 qs(error)));
        return;
    }

    const QString name = qs(listName(path.toStdString()));
    if (sameDirectory(QFileInfo(path).absolutePath(), programDir_)) {
        if (FileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            FileBox->insertItem(sortedPlace(*FileBox, name), name);
        selectFileBoxItem(name);
    } else {
        FileBox->setCurrentIndex(-1);
        FileBox->setEditText(name);
    }
}

}  // namespace bexorel
