// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the comparison window: what it compares (the
// first rows shown, with the run that made them), and the way back from it
// (a row chosen selects it here, a double click checks its plan).
#include <QFileInfo>

#include "compareview/compare_window.h"
#include "report/date_text.h"
#include "report/results_export.h"
#include "ui/main_window.h"
#include "ui/results_grid.h"
#include "ui/window_placement.h"
#include "widgets/dialogs.h"

namespace bexorel {

void TForm1::createCompareWindow()
{
    // Beside the others, as the plan check stands.
    compareForm_ = new CompareWindow(dialogs_, printService_, nullptr);
    compareForm_->setAttribute(Qt::WA_QuitOnClose, false);
    connect(Results, &ResultsGrid::comparePlansRequested, this, &TForm1::ComparePlansClick);
    connect(compareForm_, &CompareWindow::rowChosen, this, [this](int place) {
        if (Results->shownRecord(place)) Results->setCurrentCell(place - 1, 1);
    });
    connect(compareForm_, &CompareWindow::checkRequested, this, &TForm1::ResultsCheckPlan);
}

void TForm1::ComparePlansClick()
{
    const std::optional<CheckRun> run = checkRunOfResults();
    if (!run || !Results->shownRecord(1)) {
        dialogs_.warning(this, "There are no results to compare: press Start first.");
        return;
    }
    CompareSubject subject;
    for (int place = 1; place <= static_cast<int>(kCompareRows); ++place) {
        const VariantRecord* rec = Results->shownRecord(place);
        if (!rec) break;
        subject.rows.push_back(checkInputFor(*rec, resultsRun_->events, *run));
        nameCheckGroups(subject.rows.back(), resultsRun_->inputs);
    }
    subject.commentLines = runCommentLines(*resultsRun_, engine_->stats(), localTime(resultsRun_->startedAt));
    subject.inputName = QFileInfo(QString::fromStdString(resultsRun_->inputFile)).completeBaseName().toStdString();
    if (!compareForm_->isVisible()) placeBesideWindow(*compareForm_, *this);
    compareForm_->compare(subject);
}

}  // namespace bexorel
