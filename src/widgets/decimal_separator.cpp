// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/decimal_separator.h"

#include <QLocale>

namespace bexorel {

std::string localeDecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace bexorel
