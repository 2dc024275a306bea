#pragma once

// The geometry of the landscape and the conversions that the whole model shares.

constexpr double pi = 3.14159265358979323846;

constexpr double centimetresPerMetre = 100.0;
constexpr double squareMetresPerHectare = 10000.0;
constexpr double kilogramsPerTonne = 1000.0;

constexpr double lightCellSize = 2.0;   ///< m
constexpr double heightCellSize = 10.0; ///< m
constexpr double unitSize = 100.0;      ///< m, the side of a resource unit

constexpr double lightCellArea = lightCellSize * lightCellSize;    ///< m²
constexpr double heightCellArea = heightCellSize * heightCellSize; ///< m²
constexpr double unitArea = unitSize * unitSize;                   ///< m²

// Counted along one side.
constexpr int lightCellsPerHeightCell = 5;
constexpr int lightCellsPerUnit = 50;
constexpr int heightCellsPerUnit = 10;

constexpr double carbonFraction = 0.5; ///< kg of carbon in a kg of dry biomass
constexpr double nppFraction = 0.47;   ///< share of gross primary production left after the plant's own respiration

constexpr int monthsPerYear = 12;
constexpr int maxDaysPerYear = 366;
constexpr double hoursPerDay = 24.0;
constexpr double secondsPerHour = 3600.0;

constexpr double joulesPerMegajoule = 1e6;
constexpr double zeroCelsius = 273.0; ///< K, rounded as in the published equations
