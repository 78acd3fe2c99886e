// SPDX-License-Identifier: GPL-3.0-or-later
// Texts too long for their cells, in both grids of the main window: they end
// in an ellipsis instead of being cut to another number, and the whole text
// is the cell's tooltip.
#include <cstring>

#include "ui/form_fixture.h"
#include "ui/tooltip_probe.h"

namespace bexorel::test {
namespace {

class TextGridTest : public FormTest {
protected:
    void SetUp() override
    {
        open();
        showActive();
    }
    // A cut text: a leading part of the whole and an ellipsis, so that it
    // cannot be read as a shorter number.
    static void expectCut(const QString& shown, const QString& whole)
    {
        const QString ellipsis(QChar(0x2026));
        ASSERT_TRUE(shown.endsWith(ellipsis) || shown.endsWith("...")) << shown.toStdString();
        QString head = shown;
        head.chop(shown.endsWith(ellipsis) ? 1 : 3);
        EXPECT_TRUE(whole.startsWith(head)) << shown.toStdString();
        EXPECT_LT(head.size(), whole.size());
    }
};

TEST_F(TextGridTest, EventCellsTooNarrowEndInAnEllipsisWithTheWholeTextAsTooltip)
{
    EventsGrid& grid = events();
    EXPECT_EQ(grid.textElideMode(), Qt::ElideRight);
    // A loaded 1e40 is the largest single, 3.403E38.
    grid.setCellText(1, 1, "3.403E38");
    grid.setCellText(2, 2, "123456789012345678901234");
    grid.setCellText(3, 1, "2.5");
    expectCut(grid.shownTextAt(0, 0), "3.403E38");
    expectCut(grid.shownTextAt(1, 1), "123456789012345678901234");
    EXPECT_EQ(grid.shownTextAt(0, 2), "2.5");

    EXPECT_EQ(toolTipOver(grid, 0, 0), "3.403E38");
    EXPECT_EQ(toolTipOver(grid, 1, 1), "123456789012345678901234");
    EXPECT_EQ(toolTipOver(grid, 0, 2), "");  // a text that fits has no tooltip
}

TEST_F(TextGridTest, ResultCellsTooNarrowEndInAnEllipsisAndTheRowTooltipHoldsThem)
{
    Engine& e = form->engine();
    EventTable events = e.events();
    events.eventCount = 12;
    for (int i = 1; i <= 12; ++i) events.lineProb[i] = 0.5L;
    AnalysisParams params = e.params();
    params.fund = 100;
    VariantRecord& r = e.table()[1];
    std::strcpy(r.label, "A+B+C+D+E+F+G+H+I+J+K+L");
    r.winProb = 0.5f;
    r.reliableRounds = 12;
    r.averageRounds = 20.5f;
    r.successGrowth = 1.2346e-5f;
    r.averageGrowth = 1.0625f;
    r.lineSum = 6;
    r.asidePortion = 0.2f;
    e.table().variantCount = 1;
    e.setRunForTests(events, params, true, e.state().variantsTried);
    form->ProbSortClick();

    ResultsGrid& grid = results();
    EXPECT_EQ(grid.textElideMode(), Qt::ElideRight);
    ASSERT_EQ(grid.textAt(0, 4), "1.235E-5");
    expectCut(grid.shownTextAt(0, 0), " A+B+C+D+E+F+G+H+I+J+K+L");
    expectCut(grid.shownTextAt(0, 4), "1.235E-5");
    EXPECT_EQ(grid.shownTextAt(0, 1), "0.500");
    EXPECT_TRUE(toolTipOver(grid, 0, 4).contains("Z suc: 1.235E-5"));
    EXPECT_TRUE(toolTipOver(grid, 0, 0).contains("<b>A+B+C+D+E+F+G+H+I+J+K+L</b>"));
    EXPECT_FALSE(toolTipOver(grid, 0, 1).contains("p:"));
}

}  // namespace
}  // namespace bexorel::test
