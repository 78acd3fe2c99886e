// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the comparison window: what it compares (the
// first rows shown, with the run that made them), and the way back from it
// (a row chosen selects it here, a double click checks its plan).
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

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
    // The plan check of a row opens at the comparison's settings, so that it
    // shows the row's figures as the comparison has them.
    connect(compareForm_, &CompareWindow::checkRequested, this, [this](int place) {
        if (const auto s = compareForm_->settings()) {
            PlanCheckWindow& check = *checkForm_;
            check.findChild<QLineEdit*>("PathsEd")->setText(QString::number(s->paths));
            check.findChild<QLineEdit*>("SeedEd")->setText(QString::number(s->seed));
            check.findChild<QLineEdit*>("UnitEd")->setText(QString::number(static_cast<double>(s->stakeUnit), 'g', 10));
            auto* rule = check.findChild<QComboBox*>("AtMinimumBox");
            // The box's own signal would start a check of the row shown before.
            const QSignalBlocker quiet(rule);
            rule->setCurrentIndex(rule->findData(static_cast<int>(s->atMinimum)));
        }
        ResultsCheckPlan(place);
    });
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
