// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app_setup.h"

#include <QCoreApplication>
#include <QFont>
#include <QtGlobal>

// The resources live in a static library: they must be asked for by name.
static void initResources()
{
    Q_INIT_RESOURCE(guide);
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(demo);
}

namespace bexorel {

void setUpApplication()
{
    initResources();
    QCoreApplication::setApplicationName("bexorel");
    // fontconfig has no metric-compatible face for "MS Sans Serif" and falls
    // back to a much wider one, which clips the figures in the grids' cells;
    // Liberation Sans has the metrics of its TrueType successor's kin, Arial.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
}

}  // namespace bexorel
