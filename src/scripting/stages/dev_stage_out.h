#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"
#include "scripting/stages/dev_stage_cell.h"

#include <QJSValue>

#include <memory>
#include <vector>

/// How much of the landscape is in one development stage.
struct StageTotal
{
    QString name;
    int cells = 0;
    double area = 0.0; ///< stockable, m²
};

/// The table "devstage": a script assigns a development stage to each cell of a grid over the landscape, and the table
/// tells the share of each stage.
class DevStageOut : public TableOutput<StageTotal>
{
public:
    DevStageOut();

    void setup() override;
    void exec() override;

private:
    void forgetEarlierModel();
    void setupGrids(int cellSize);
    void setupHandler(const QString& name);
    void readStageTypes();

    std::vector<StageTotal> classifyCells();
    int stageOfCurrentCell();
    int defaultStage() const;
    void tellHandlerOfFinish() const;

    YearCondition m_condition;
    StageMap m_map;
    std::vector<int> m_stageKeys;         ///< ascending
    double m_totalArea = 0.0;             ///< stockable, m²
    std::unique_ptr<DevStageCell> m_cell; ///< null unless the project enables the output

    QJSValue m_handler;
    QJSValue m_run;
    QJSValue m_onFinished;
    QJSValue m_cellObject;
};
