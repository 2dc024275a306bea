/*
 * Evaluates an expression over the trees of a landscape, logs statistics of the results, and keeps
 * a history of expressions. The value and the filter read their variables from one shared wrapper,
 * which must be set to a tree before either is executed.
 */
#include "viewer/data/expression_calculator.h"

#include "core/expression/expression.h"
#include "core/sample_statistics.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/variables/tree_wrapper.h"
#include "viewer/dialogs.h"

#include <QDebug>
#include <QListWidget>

#include <vector>

void logTreeStatistics(const Model& model, const QString& expression, const QString& filter)
{
    std::vector<double> values;
    int treeCount = 0;
    bool evaluated = false;
    showingErrors([&] {
        TreeWrapper variables;
        const Expression value(expression, &variables);
        // An empty filter becomes the constant 1, which lets every tree pass. Any result other
        // than 0 counts as passing.
        const Expression passes(filter.isEmpty() ? "1" : filter, &variables);
        LandscapeTreeIterator trees(model);
        while (const Tree* tree = trees.next()) {
            ++treeCount;
            variables.setTree(tree);
            if (passes.execute() != 0.0)
                values.push_back(value.execute());
        }
        evaluated = true;
    });
    if (!evaluated) // the error has been shown, and figures of what was evaluated before it would mislead
        return;

    const SampleStatistics sample(std::move(values));
    qDebug() << "Expression:" << expression << "filtered" << sample.count() << "of" << treeCount;
    qDebug() << "sum:" << sample.sum() << "min" << sample.min() << "max" << sample.max() << "average" << sample.mean();
    qDebug() << "P25" << sample.percentile25() << "median" << sample.median() << "P75" << sample.percentile75() << "P90"
             << sample.percentile(90);
}

void rememberExpression(QListWidget& history, const QString& expression)
{
    // Only the current entry is compared, so an expression found further down is inserted again.
    // Making the new row current keeps an immediate repeat from being added twice.
    if (history.currentItem() && history.currentItem()->text() == expression)
        return;
    history.insertItem(0, expression);
    history.setCurrentRow(0);
}
