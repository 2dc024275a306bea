/*
 * Turns a point about the model's origin, then shifts it; the way back undoes these steps in
 * reverse order.
 */
#include "core/grid/world_transformation.h"

#include "core/numeric.h"

#include <cmath>

WorldTransformation::WorldTransformation(const Vector3D& offset, double angleDegrees)
    : m_offset(offset), m_sin(std::sin(toRadians(angleDegrees))), m_cos(std::cos(toRadians(angleDegrees)))
{}

Vector3D WorldTransformation::toWorld(const Vector3D& model) const
{
    // At 90 degrees the sine is 1 and the cosine 0, so model (1, 0) lands at offset + (0, -1):
    // positive angles turn clockwise.
    return {m_cos * model.x + m_sin * model.y + m_offset.x, m_cos * model.y - m_sin * model.x + m_offset.y,
            model.z + m_offset.z};
}

Vector3D WorldTransformation::toModel(const Vector3D& world) const
{
    const double dx = world.x - m_offset.x;
    const double dy = world.y - m_offset.y;
    return {m_cos * dx - m_sin * dy, m_sin * dx + m_cos * dy, world.z - m_offset.z};
}
