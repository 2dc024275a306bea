#pragma once

struct Vector3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// Links model coordinates (metres from the south-west corner of the project area) to the world coordinates of GIS
/// files by an offset and a rotation. The one in force is kept by GisGrid.
class WorldTransformation
{
public:
    /// The identity.
    WorldTransformation() = default;
    /// `offset` is where the model's origin lies in the world.
    WorldTransformation(const Vector3D& offset, double angleDegrees);

    Vector3D toWorld(const Vector3D& model) const;
    Vector3D toModel(const Vector3D& world) const;

private:
    Vector3D m_offset;
    double m_sin = 0.0;
    double m_cos = 1.0;
};
