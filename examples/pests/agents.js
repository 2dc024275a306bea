// Two biotic agents. Each is a list of items, which act on every cell in the order in which they stand here.
// A setting may be a number, a formula in quotes, or a function of the cell.

// A moth whose caterpillars eat spruce needles. It lingers unnoticed, and multiplies and flies only in outbreak years.
new DryxAgent({
    name: "moth",
    description: "A defoliator of spruce that comes in waves",
    cellSize: 100,
    climateVariables: ["GDD"],

    lifeCycle: new DryxLifeCycle({
        voltinism: 1,
        outbreakStart: 3,    // years until the next wave
        outbreakDuration: 4,
        spreadDelay: 1,
        spreadFilter: "outbreakYears > 0",
        spreadInterval: 1000, // never, between the waves
        dieAfterDispersal: false,
    }),

    flight: new DryxDispersal({ kernel: "exp(-x / 100)", maxDistance: 250 }),

    settling: new DryxColonization({
        dispersalFilter: "rnd(0, 1) < 8 * dispersalGrid",
        treeFilter: "species = piab",
        initialAgentBiomass: 10,
    }),

    // Logistic growth (kg per cell) on the spruces' foliage (kg), faster in warm years. Between waves it declines.
    caterpillars: new DryxBiomass({
        hostTrees: "species = piab",
        hostBiomass: "foliagemass",
        growthFunction: "K / (1 + (K / M - 1) * exp(-r * t))",
        growthRateFunction: "if(outbreakYears > 0, GDD / 1500, -1)",
        growthIterations: 10,
        consumption: 10,
        mortality: "if(agentBiomass < 1, 1, 0)",
    }),

    // The list of trees is still that of the hosts above.
    feeding: new DryxImpact({
        impactFilter: "hostBiomass > 0",
        impact: [{ target: "foliage", fractionPerTree: "agentImpact / hostBiomass" }],
    }),

    cells: new DryxOutput({
        tableName: "mothCells",
        outputFilter: "active",
        columns: ["outbreakYears", "hostBiomass", "agentBiomass"],
    }),

    // It all begins in one cell.
    onSetup(agent) {
        const origin = agent.cell(5, 4);
        origin.active = true;
        origin.setValue("agentBiomass", 100);
    },

    onYearEnd(agent) {
        if (Globals.year % 10 == 0)
            agent.saveGrid("cumYearsLiving", "output/moth_years_" + Globals.year + ".asc");
    },
});

// A fungus that breaks out where the ground is wet. It rots the roots of conifers and then kills them one by one.
new DryxAgent({
    name: "rootRot",
    description: "A root disease of conifers on wet ground",
    cellSize: 20,

    lifeCycle: new DryxLifeCycle({
        voltinism: 1,
        spreadDelay: 0,
        spreadFilter: 0,
        spreadInterval: 1000,
        dieAfterDispersal: false,
        mortality: "yearsLiving >= 12",
    }),

    // The map has the same cells as the agent. Its values become the variable dispersalGrid.
    wetness: new DryxDistribution({ map: "gis/wetness.asc" }),

    infection: new DryxColonization({
        dispersalFilter: "dispersalGrid",
        cellFilter: "rnd(0, 1) < 0.15 * dispersalGrid",
        treeFilter: ["species = piab", "species = Psme"],
    }),

    decay: new DryxImpact({
        hostTrees: "species = piab or species = Psme",
        impact: [
            { target: "roots", fractionPerTree: 0.02, fineRootMultiplier: 3 },
            { target: "tree", maxTrees: "if(yearsLiving >= 3, 1, 0)", order: "dbh" },
        ],
    }),

    cells: new DryxOutput({ tableName: "rootRotCells", outputFilter: "active", columns: ["dispersalGrid"] }),
});
