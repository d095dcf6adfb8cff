/*
 * Wraps the findings of CheckWorkspace in an outcome that stays Done.
 */
#include "operations/check_maps.h"

namespace quiltera {

Outcome CheckMaps(const CheckRequest& request, FileAccess& files) {
    Outcome outcome;
    outcome.findings = CheckWorkspace(request, files);
    return outcome;
}

}  // namespace quiltera
