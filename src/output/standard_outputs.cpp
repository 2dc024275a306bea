/*
 * Builds one object of each concrete output class and hands them all to the caller as base-class
 * pointers. The position of a push_back is the position in the returned vector, so moving a line
 * changes the order that callers see. A new output class needs its include above and one line in
 * the function.
 */
#include "output/standard_outputs.h"

#include "output/states/qem_gpp_out.h"
#include "output/states/qem_indicator_out.h"
#include "output/states/qem_state_out.h"
#include "output/states/qem_unique_state_out.h"
#include "output/tables/carbon_flow_out.h"
#include "output/tables/carbon_out.h"
#include "output/tables/dynamic_stand_out.h"
#include "output/tables/kavuri_out.h"
#include "output/tables/landscape_out.h"
#include "output/tables/landscape_removed_out.h"
#include "output/tables/management_out.h"
#include "output/tables/production_out.h"
#include "output/tables/sapling_details_out.h"
#include "output/tables/sapling_out.h"
#include "output/tables/soil_input_out.h"
#include "output/tables/stand_dead_out.h"
#include "output/tables/stand_out.h"
#include "output/tables/tree_out.h"
#include "output/tables/tree_removed_out.h"
#include "output/tables/water_out.h"
#include "scripting/stages/dev_stage_out.h"

// Ownership passes to the caller together with the vector; nothing is kept here, so a second call
// yields a second, independent set.
std::vector<std::unique_ptr<Output>> createStandardOutputs()
{
    // Filled by push_back because the elements of a braced list are const, and a unique_ptr cannot
    // be copied out of one.
    std::vector<std::unique_ptr<Output>> outputs;
    outputs.push_back(std::make_unique<TreeOut>());
    outputs.push_back(std::make_unique<TreeRemovedOut>());
    outputs.push_back(std::make_unique<StandOut>());
    outputs.push_back(std::make_unique<LandscapeOut>());
    outputs.push_back(std::make_unique<LandscapeRemovedOut>());
    outputs.push_back(std::make_unique<DynamicStandOut>());
    outputs.push_back(std::make_unique<ProductionOut>());
    outputs.push_back(std::make_unique<StandDeadOut>());
    outputs.push_back(std::make_unique<ManagementOut>());
    outputs.push_back(std::make_unique<SaplingOut>());
    outputs.push_back(std::make_unique<SaplingDetailsOut>());
    outputs.push_back(std::make_unique<CarbonOut>());
    outputs.push_back(std::make_unique<CarbonFlowOut>());
    outputs.push_back(std::make_unique<SoilInputOut>());
    outputs.push_back(std::make_unique<WaterOut>());
    // The constructors of the four QEM tables only set names, descriptions and columns. Whatever
    // depends on the loaded project waits for their setup() or exec().
    outputs.push_back(std::make_unique<QEMGPPOut>());
    outputs.push_back(std::make_unique<QEMStateOut>());
    outputs.push_back(std::make_unique<QEMIndicatorOut>());
    outputs.push_back(std::make_unique<QEMUniqueStateOut>());
    outputs.push_back(std::make_unique<DevStageOut>());
    outputs.push_back(std::make_unique<KavuriOut>());
    return outputs;
}
