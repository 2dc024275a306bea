#pragma once

#include <QString>

/// What the user has chosen to see on the map. The main window reads it from its form before each repaint.
struct DisplayOptions
{
    enum class View { LightField, Seeds, Regeneration, DominantHeight, ResourceUnits, Trees, OtherGrid };

    View view = View::LightField;
    QString speciesId;  ///< empty for all species
    QString expression; ///< colours trees and resource units; empty for the view's default
    QString filter;     ///< selects trees when `drawFiltered` is set; empty for all

    bool establishedOnly = false; ///< regeneration: show new cohorts instead of heights
    bool stemHeights = false;     ///< dominant height: of the stems instead of the crowns
    bool speciesShares = false;   ///< resource units: coloured by species instead of by the expression
    bool speciesColors = false;   ///< trees: coloured by species instead of by the expression
    bool transparent = false;     ///< trees
    bool drawFiltered = false;    ///< trees
    bool autoScale = false;       ///< take the range of the colours from the data
    bool shading = false;         ///< hill shading, where there is a terrain model
    bool clipToStands = false;    ///< leave white what lies outside the project area
};
