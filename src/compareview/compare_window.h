// SPDX-License-Identifier: GPL-3.0-or-later
// The window to choose a row in: every row of the table (the first 100
// shown) compared by the real round, in a sortable table with the best row
// by the figure chosen marked, and a chart with one point a row (the share
// reaching the target under the rule chosen against the break-even factor).
// The comparison runs off the window's thread, the rows in sight first,
// filling in as they are done; a changed setting starts it again.
#pragma once

#include <QWidget>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "check/plan_compare.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSortFilterProxyModel;
class QTableView;

namespace bexorel {

class CheckRunner;
class CompareModel;
class Dialogs;
class PrintService;

// What the window compares: each row's check input in the table's order,
// and the run's comment lines for the export ("# ..." lines, each ending in
// a line end).
struct CompareSubject {
    std::vector<CheckInput> rows;
    std::string commentLines;
    std::string inputName;  // the input file's base name, for the export's name
};

// The most rows a comparison takes from the table.
constexpr std::size_t kCompareRows = 100;

class CompareWindow : public QWidget {
    Q_OBJECT
public:
    CompareWindow(Dialogs& dialogs, PrintService& printService, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // Shows the window and compares the subject's rows with the settings shown.
    void compare(const CompareSubject& subject);

    bool running() const;
    CompareModel& model() { return *model_; }
    QTableView& table() { return *Table; }
    QScatterSeries& points() { return *Points; }
    QChart& chart();
    // The name of the point under the pointer, as its tool tip shows it.
    QString pointName(const QPointF& point) const;
    // The table as Copy puts it on the clipboard, and the export's text.
    QString tableText() const;
    std::string csvText() const;
    // One page: the settings, the table and the chart; false when the page
    // could not be begun.
    bool printPage(QPrinter& printer);
    QString message() const;
    // The settings of the comparison shown (or going), if any.
    std::optional<CheckSettings> settings() const { return runningSettings_ ? runningSettings_ : shownSettings_; }

public slots:
    void StopButClick();
    void CopyButClick();
    void ExportButClick();
    void PrintButClick();
    void settingsChanged();

signals:
    // A row chosen on the chart (1 the first row of the table), and a
    // double click asking for its plan check.
    void rowChosen(int place);
    void checkRequested(int place);
    void comparisonEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    // On the window's thread: the rows the comparison's threads have posted.
    void takeRows();

private:
    // A row as a comparison's thread posts it, with the comparison's
    // generation.
    struct RowPost {
        int comparison;
        std::size_t row;
        CompareRow figures;
    };

    std::optional<CheckSettings> readSettings(QString& fault) const;
    void start(const CheckSettings& settings);
    void rowIn(int comparison, std::size_t row, const CompareRow& figures);
    void onEnded(int comparison, bool stopped, const QString& error);
    void fillChart();
    std::optional<std::size_t> rowOfPoint(const QPointF& point) const;
    std::vector<std::size_t> rowsInSight() const;
    void updateControls();

    std::optional<CompareSubject> subject_;
    std::optional<CheckSettings> runningSettings_, shownSettings_;
    std::shared_ptr<CompareResults> pending_;
    int pendingComparison_ = 0;  // the runner's number of the latest comparison
    int generation_ = 0;         // the latest comparison's, as its rows carry it
    // Rows posted by the comparison's threads, handed over under the lock.
    std::mutex postsMutex_;
    std::vector<RowPost> posts_;
    CheckRunner* runner_ = nullptr;
    CompareModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    Dialogs& dialogs_;
    PrintService& printService_;
    std::vector<std::size_t> pointRows_;  // the row of each point of Points

    QLabel* RunLabel = nullptr;
    QLineEdit *PathsEd = nullptr, *SeedEd = nullptr, *UnitEd = nullptr;
    QComboBox *AtMinimumBox = nullptr, *BestBox = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton *StopBut = nullptr, *CopyBut = nullptr, *ExportBut = nullptr, *PrintBut = nullptr, *CloseBut = nullptr;
    QLabel* MessageLabel = nullptr;
    QTableView* Table = nullptr;
    QChartView* Chart = nullptr;
    QScatterSeries* Points = nullptr;
    QScatterSeries* BestPoint = nullptr;
};

}  // namespace bexorel
