#pragma once

class Model;

/// Grass on the regeneration cells that lie in bright light, owned by the model. Only the simplified mode exists: grass
/// is a state of the sapling cells, which outputs and the viewer report and which does not hinder establishment.
class GrassCover
{
public:
    enum Type { None = 0, Continuous = 1, Pixel = 2, Simplified = 3 };

    explicit GrassCover(Model& model) : m_model(model) {}

    void setup();

    /// Marks the grass cells, after the saplings have grown.
    void executeSimplified();

    Type type() const { return m_type; }
    bool enabled() const { return m_type != None; }
    /// The light value above which a cell has grass.
    float LIFThreshold() const { return m_lifThreshold; }

private:
    Model& m_model;
    Type m_type = None;
    float m_lifThreshold = 0.f;
};
