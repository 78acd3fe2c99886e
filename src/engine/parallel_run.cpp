#include "analysis.h"

namespace bexorel {

void Engine::enumerateParallel(const ProgressFn& progress, unsigned) { enumerateSequential(progress); }

}  // namespace bexorel
