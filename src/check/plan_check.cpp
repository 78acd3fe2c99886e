// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_check.h"

namespace bexorel {

CheckInput checkInputFor(const VariantRecord& record, const EventTable& events, const CheckRun& run)
{
    (void)record;
    (void)events;
    return {{}, run};
}

std::optional<std::string> checkSettingsProblem(const CheckInput&, const CheckSettings&) { return std::nullopt; }

int checkHorizon(const CheckInput&, const CheckSettings& settings) { return settings.horizon; }

CheckResults runPlanCheck(const CheckInput&, const CheckSettings& settings, const CheckProgress&,
                          const std::atomic<bool>*)
{
    CheckResults r;
    r.settings = settings;
    return r;
}

}  // namespace bexorel
