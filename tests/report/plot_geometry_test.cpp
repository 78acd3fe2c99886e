// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/plot_geometry.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <set>

#include "report/graph_fixtures.h"

namespace bexorel {
namespace {

using test::plotInputFor;

TEST(PixelRounding, HalvesGoToTheEvenNeighbourAndTruncDropsTheFraction)
{
    // A half on each side is needed: 262.5 alone would also pass with plain truncation, and 263.5
    // alone with rounding up.
    EXPECT_EQ(roundPixel(262.5L), 262);
    EXPECT_EQ(roundPixel(263.5L), 264);
    EXPECT_EQ(roundPixel(-1.5L), -2);
    EXPECT_EQ(truncPixel(299.7L), 299);
    EXPECT_EQ(truncPixel(-0.5L), 0);
}

TEST(PlotGeometry, GridDrawsEveryThirtiethRowAndColumnOfThePlotArea)
{
    const PlotGeometry g = plotGeometry(plotInputFor(0.7L, 0.5L), PlotSurface::Screen);
    // Sets drop repeated coordinates, so neither the order of the outlines nor edges they share
    // matter.
    std::set<int> rows, columns;
    for (const Outline& o : g.grid) {
        rows.insert({o.first.y, o.second.y});
        columns.insert({o.first.x, o.second.x});
    }
    std::set<int> wantedRows, wantedColumns;
    for (int i = 0; i <= 10; ++i) {
        wantedRows.insert(10 + 30 * i);
        wantedColumns.insert(40 + 30 * i);
    }
    EXPECT_EQ(rows, wantedRows);
    EXPECT_EQ(columns, wantedColumns);
    // On screen the frame's second corner lies one pixel past the last grid lines at 340 and 310.
    // On paper it lies on them.
    EXPECT_EQ(g.frame, (Outline{{40, 10}, {341, 311}}));
}

TEST(PlotGeometry, ConfidenceAndPortionLines)
{
    PlotInput in = plotInputFor(0.7L, 0.5L);
    struct Case {
        long double confidence;
        float portion;
        int row, column;
    };
    for (const Case c : {Case{0.95L, 0.0f, 25, 40}, Case{0.5L, 1.0f, 160, 340},
                         Case{0.999L, 0.5f, 10, 190}}) {
        in.params.confidence = c.confidence;
        in.record.asidePortion = c.portion;
        const PlotGeometry g = plotGeometry(in, PlotSurface::Screen);
        EXPECT_EQ(g.confidenceLine, (Segment{{40, c.row}, {340, c.row}})) << c.confidence;
        EXPECT_EQ(g.portionLine, (Segment{{c.column, 10}, {c.column, 310}})) << c.portion;
    }
}

TEST(PlotGeometry, CurveStartsAtAllRoundsWonRoundedHalfToEven)
{
    // 300 * (1 - 0.5^3) = 262.5 rounds to 262.
    const PlotGeometry g = plotGeometry(plotInputFor(0.7L, 0.5L, 0.5f, 3), PlotSurface::Screen);
    // The plot area begins at row 10, hence 272. Rounding the half up would give 273.
    EXPECT_EQ(g.curve.withinLimit.front(), (Pixel{40, 272}));
}

TEST(PlotGeometry, CurveSplitsAtTheStakeLimit)
{
    struct Case {
        const char* name;
        long double maxAside, allWin;
        std::size_t within, beyond;  // points of each part
        int limitColumn;             // last column of the part within the limit
        int endColumn;
    };
    // With the limit at 0.3055 the first part holds the start, the hundredths 1 to 30 and the
    // limit, 32 points. The second holds the limit again, the hundredths 31 to 50 and the end, 22
    // points. With 0.502 and 0.5071 no hundredth lies between limit and end, so the curve is not
    // split and ends at the all-win portion, column 40 + 152.13.
    const Case cases[] = {
        {"limit beyond the all-win portion", 0.705L, 0.5055L, 52, 0, 192, 192},
        {"limit before it", 0.3055L, 0.5055L, 32, 22, 132, 192},
        {"both in one hundredth", 0.502L, 0.5071L, 52, 0, 192, 192},
        {"all-win portion below a hundredth", 0.3L, 0.0055L, 2, 0, 42, 42},
        {"limit below a hundredth", 0.0055L, 0.2055L, 2, 22, 42, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve curve = plotGeometry(plotInputFor(c.maxAside, c.allWin), PlotSurface::Screen).curve;
        // These sizes must hold before back() and the indexed reads below, so a mismatch ends the
        // test.
        ASSERT_EQ(curve.withinLimit.size(), c.within);
        ASSERT_EQ(curve.beyondLimit.size(), c.beyond);
        EXPECT_EQ(curve.withinLimit.back().x, c.limitColumn);
        const Pixel end = c.beyond ? curve.beyondLimit.back() : curve.withinLimit.back();
        EXPECT_EQ(end.x, c.endColumn);
        if (c.beyond) {
            // Both parts contain the point at the limit, so the drawn curve has no gap there.
            EXPECT_EQ(curve.beyondLimit.front(), curve.withinLimit.back());
        }
        // The samples between start and end lie on the hundredths.
        for (std::size_t i = 1; i + 1 < c.within && i <= 30; ++i)
            EXPECT_EQ(curve.withinLimit[i].x, 40 + 3 * static_cast<int>(i));
    }
}

TEST(PlotGeometry, ProbabilitiesMapToRowsOfThePlotArea)
{
    const Curve curve = plotGeometry(plotInputFor(0.705L, 0.5055L), PlotSurface::Screen).curve;
    for (const Pixel p : curve.withinLimit) {
        EXPECT_GE(p.y, 10);
        EXPECT_LE(p.y, 310);
    }
    // More set aside, more rounds survive a loss: the curve rises from the start.
    EXPECT_LT(curve.withinLimit[20].y, curve.withinLimit.front().y);
}

TEST(PlotGeometry, ALongRunAtALowProbabilityStaysInThePlotArea)
{
    for (const PlotSurface surface : {PlotSurface::Screen, PlotSurface::Paper}) {
        const Curve curve = plotGeometry(test::demoAbceInput(), surface).curve;
        // The start, the hundredths 1 to 99 and the end: no point left out.
        ASSERT_EQ(curve.withinLimit.size(), 101u);
        EXPECT_TRUE(curve.beyondLimit.empty());
        for (const Pixel p : curve.withinLimit) {
            EXPECT_TRUE(p.x >= 40 && p.x <= 340 && p.y >= 10 && p.y <= 310) << p.x << ", " << p.y;
        }
        // Reaching the target needs nearly every round won: about 0 from the
        // first hundredth, and about 0.95 at the stake limit.
        EXPECT_EQ(curve.withinLimit[1].y, 310);
        // The last point, at the all-win portion, follows the hundredth 0.99 and falls back to the
        // bottom row, so this curve climbs and then drops at its very end.
        EXPECT_EQ(curve.withinLimit.back().y, 310);
        // Here the index equals the hundredth, and 0.95 belongs on row 25, give or take one.
        EXPECT_NEAR(curve.withinLimit[99].y, 10 + 300 * 0.05, 1);
    }
}

TEST(PlotGeometry, LeavesTheFloatingPointFlagsAsItFoundThem)
{
    PlotInput in = test::demoAbceInput();
    in.record.lineSum = 1;  // divides by 1 - lineSum
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)plotGeometry(in, PlotSurface::Screen);
    (void)plotGeometry(test::demoAbceInput(), PlotSurface::Paper);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

TEST(PlotGeometry, PaperTruncatesButRoundsTheStakeLimitColumn)
{
    PlotInput in = plotInputFor(0.3355L, 0.5055L);
    in.record.asidePortion = 0.999f;  // 299.7
    const PlotGeometry screen = plotGeometry(in, PlotSurface::Screen);
    const PlotGeometry paper = plotGeometry(in, PlotSurface::Paper);
    EXPECT_EQ(screen.portionLine.from.x, 340);
    EXPECT_EQ(paper.portionLine.from.x, 339);
    EXPECT_EQ(paper.frame, (Outline{{40, 10}, {340, 310}}));
    // 300 * 0.3355 = 100.65: rounded on both.
    EXPECT_EQ(screen.curve.withinLimit.back().x, 141);
    EXPECT_EQ(paper.curve.withinLimit.back().x, 141);
    // 300 * 0.5055 = 151.65: the end is rounded on screen, truncated on paper.
    EXPECT_EQ(screen.curve.beyondLimit.back().x, 192);
    EXPECT_EQ(paper.curve.beyondLimit.back().x, 191);
}

TEST(AxisLabels, StandOnBothAxesWithADecimalComma)
{
    const std::vector<AxisLabel> labels = axisLabels();
    ASSERT_EQ(labels.size(), 22u);
    // Counts the matches, since a loop that only compares labels it finds would also pass if "0,5"
    // were missing.
    int found = 0;
    for (const AxisLabel& l : labels) {
        if (l.text == "k0") {
            EXPECT_EQ(l.at, (Pixel{332, 315}));
        }
        if (l.text == "P") {
            EXPECT_EQ(l.at, (Pixel{22, 3}));
        }
        if (l.text == "0,5") {
            // The two places are the horizontal and the vertical axis. Each label starts 8 pixels
            // before its grid line, at column 190 and at row 160.
            EXPECT_TRUE(l.at == (Pixel{182, 315}) || l.at == (Pixel{16, 152}));
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

// The samples a script gets are the points the curve is drawn through: as
// many, on the same rows, split at the same place.
TEST(CurveSamples, AreTheCurvesPoints)
{
    // The first pair gives a curve in one part, the second a curve split at the limit.
    for (const auto& [maxAside, allWin] : {std::pair{0.705L, 0.5055L}, std::pair{0.3055L, 0.5055L}}) {
        const PlotInput in = test::plotInputFor(maxAside, allWin);
        const Curve curve = plotGeometry(in, PlotSurface::Screen).curve;
        const std::vector<CurveSample> samples = curveSamples(in);
        std::vector<Pixel> drawn = curve.withinLimit;
        // The second part repeats the limit point as its first, so it is skipped. The samples hold
        // that point once.
        if (!curve.beyondLimit.empty()) drawn.insert(drawn.end(), curve.beyondLimit.begin() + 1, curve.beyondLimit.end());
        ASSERT_EQ(samples.size(), drawn.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(drawn[i].y, 10 + roundPixel(300 * (1 - samples[i].probability))) << i;
            // The sample at the limit itself still counts as within it; the flag starts with the
            // next one.
            EXPECT_EQ(samples[i].beyondLimit, i >= curve.withinLimit.size());
        }
        EXPECT_EQ(samples.front().portion, 0);
        // The last sample is the all-win portion in both cases, whether or not the limit comes
        // before it.
        EXPECT_EQ(samples.back().column, CurveSample::Column::AllWin);
    }
}

}  // namespace
}  // namespace bexorel
