// SPDX-License-Identifier: GPL-3.0-or-later
// The plan-check window: what the chosen variant does to the fund, exactly
// in the model's rounds and simulated in real ones, with the fan of the fund
// and the chance of having reached the target by each round. A change of a
// setting checks the plan again on a thread of its own; the window never
// waits for it.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "check/check_types.h"
#include "planview/chart_data.h"
#include "report/graph_types.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;

namespace bexorel {

class CheckRunner;
class Dialogs;
class PlanChartView;
class PrintService;

// What the window checks: the check's input, and the row with the run's
// inputs as the graph print-out reads them (for the page's variant, bets
// and inputs).
struct PlanCheckSubject {
    CheckInput input;
    GraphPrintData page;
};

class PlanCheckWindow : public QWidget {
    Q_OBJECT
public:
    // The boxes, the print dialog and the save dialog come from dialogs,
    // the printer from the print service.
    PlanCheckWindow(Dialogs& dialogs, PrintService& printService, QWidget* parent = nullptr);
    ~PlanCheckWindow() override;

    // Shows the window for the subject and checks it with the settings shown.
    void checkPlan(const PlanCheckSubject& subject);

    // The figures as text, as Copy puts them on the clipboard; empty before
    // a check has ended.
    QString figuresText() const;
    // The picture Save Image writes: the figures and both charts. SVG when
    // the name ends in ".svg" (any case), else PNG; false when the file
    // cannot be written, with the reason when `reason` is given.
    bool savePicture(const QString& fileName, QString* reason = nullptr);
    // One page: the variant, its bets, the inputs, the settings, the
    // figures and both charts.
    // False when the page could not be begun (a PDF in a folder that does
    // not exist, a printer that refuses).
    bool printPage(QPrinter& printer);

    bool checkRunning() const;
    // The latest check's results, once one has ended.
    const CheckResults* results() const { return results_.get(); }
    const PlanChartData& chartData() const { return charts_; }
    // The text of the message line: why the settings are refused, or how
    // the latest check ended.
    QString message() const;

public slots:
    void CopyButClick();
    void SaveImageButClick();
    void PrintButClick();
    void StopButClick();
    // Reads the settings; re-checks when they are sound and differ from those
    // of the latest check.
    void settingsChanged();

signals:
    // The latest check has ended (completed, stopped or failed).
    void checkEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildSettings(QWidget* panel);
    std::optional<CheckSettings> readSettings(QString& fault) const;
    void startCheck(const CheckSettings& settings);
    void onCheckEnded(int check, bool stopped, const QString& error);
    void showResults();
    void showMessage(const QString& text, bool fault);
    void updateControls();
    // Draws the figures and both charts into the rectangle of a surface of
    // that many dots per inch.
    void paintPicture(QPainter& painter, const QRectF& area, int dpi);

    std::optional<PlanCheckSubject> subject_;
    std::optional<CheckSettings> runningSettings_;  // of the check going
    std::shared_ptr<const CheckResults> results_;
    std::shared_ptr<CheckResults> pending_;  // written by the check going
    int pendingCheck_ = 0;
    PlanChartData charts_;
    CheckRunner* runner_ = nullptr;
    Dialogs& dialogs_;
    PrintService& printService_;

    QLabel* VariantLabel = nullptr;
    QLineEdit *PathsEd = nullptr, *SeedEd = nullptr, *UnitEd = nullptr, *FactorEd = nullptr;
    QComboBox* AtMinimumBox = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton *StopBut = nullptr, *CopyBut = nullptr, *SaveImageBut = nullptr, *PrintBut = nullptr,
                *CloseBut = nullptr;
    QLabel* MessageLabel = nullptr;
    QPlainTextEdit* Figures = nullptr;
    PlanChartView *FanChart = nullptr, *RoundsChart = nullptr;
};

}  // namespace bexorel
