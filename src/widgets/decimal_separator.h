// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal separator of the windows' locale: every window shows and
// reads numbers with the one this gives.
#pragma once

#include <string>

namespace bexorel {

std::string localeDecimalSeparator();

}  // namespace bexorel
