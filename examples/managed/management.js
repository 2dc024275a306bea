// A rotation of 100 years: plant, thin three times, clear. See docs/management-activities.md.

function harvestAll() {
    trees.loadAll();
    trees.harvest();
}

fmengine.addManagement({
    U: [90, 100, 110],

    planting: {
        type: "planting",
        schedule: { min: 1, opt: 1, max: 5, force: true },
        items: [
            { species: "piab", fraction: 0.6, height: 0.4, age: 4 },
            { species: "fasy", pattern: "circle10", spacing: 50, height: 0.8, age: 4, clear: true },
        ],
    },

    // Three of ten stems, sparing most beeches. Without "force" it would lapse whenever the scheduler puts it off.
    tending: {
        type: "thinning",
        thinning: "custom",
        schedule: { min: 28, opt: 32, max: 36, force: true },
        targetVariable: "stems",
        targetValue: 30,
        classes: [25, 25, 25, 25],
        onEvaluate: () => ({ fasy: 0.8, rest: 0 }),
    },

    // Frees the best trees from their closest rivals.
    selection: {
        type: "thinning",
        thinning: "selection",
        schedule: { min: 46, opt: 50, max: 54, force: true },
        N: 250,
        onExecute: () => {
            trees.load("markcompetitor");
            trees.harvest();
        },
    },

    lateThinning: {
        type: "thinning",
        thinning: "custom",
        schedule: { minRel: 0.65, optRel: 0.7, maxRel: 0.75 },
        constraint: "stand.basalArea > 25",
        targetVariable: "volume",
        targetValue: 25,
        remainingStems: 250,
        classes: [50, 50],
    },

    clearCut: {
        type: "scheduled",
        schedule: { minRel: 0.85, optRel: 1, maxRel: 1.15, force: true },
        onCreate: () => { activity.finalHarvest = true; },
        onEvaluate: () => stand.volume * stand.area,
        onExecute: harvestAll,
    },

    // Takes out the fallen timber. Where little is left standing, onExecute clears the rest and starts over.
    salvage: {
        type: "salvage",
        schedule: { repeat: true },
        disturbanceCondition: "dbh > 15",
        maxPrepone: 10,
        onExecute: () => {
            harvestAll();
            stand.reset();
        },
    },
}, "spruce and beech");

// The company evens out its harvests. A single clear-cut is about three years' yield of its small estate.
fmengine.addAgentType({
    stp: { default: "spruce and beech" },
    scheduler: { enabled: true, maxHarvestLevel: 5, minScheduleHarvest: 6, maxScheduleHarvest: 14, deviationDecayRate: 0.1 },
}, "company");

// The farmer treats each stand when it is due.
fmengine.addAgentType({
    stp: { default: "spruce and beech" },
    scheduler: { enabled: false },
}, "farmer");
