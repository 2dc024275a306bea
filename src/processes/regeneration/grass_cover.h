#pragma once

class Model;

/// Grass on the regeneration cells that lie in bright light, owned by the model. Only the simplified mode exists: grass
/// is a state of the sapling cells, which outputs and the viewer report and which does not hinder establishment.
class GrassCover
{
public:
    explicit GrassCover(Model& model) : m_model(model) {}

    void setup();

    /// Marks the grass cells, after the saplings have grown.
    void executeSimplified();

    bool enabled() const { return m_enabled; }
    /// The light value above which a cell has grass.
    float LIFThreshold() const { return m_lifThreshold; }

private:
    Model& m_model;
    bool m_enabled = false;
    float m_lifThreshold = 0.f;
};
