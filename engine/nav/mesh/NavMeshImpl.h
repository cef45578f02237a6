#pragma once
// Shared between NavMesh.cpp and NavCrowd.cpp only; never included by users of the module.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/nav/mesh/NavMesh.h"

namespace engine::nav::mesh {

struct NavMesh::Impl {
    NavMeshSettings Settings;
    dtNavMesh* Mesh = nullptr;
    dtNavMeshQuery* Query = nullptr;
    dtQueryFilter Filter;
    int Polygons = 0;

    ~Impl() {
        dtFreeNavMeshQuery(Query);
        dtFreeNavMesh(Mesh);
    }

    // Nearest polygon and point; 0 when nothing lies within the box.
    dtPolyRef Nearest(Vector3 point, Vector3 halfExtents, Vector3* onMesh) const {
        const float center[3] = {point.x, point.y, point.z};
        const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        dtPolyRef ref = 0;
        float nearest[3] = {0, 0, 0};
        if (dtStatusFailed(Query->findNearestPoly(center, extents, &Filter, &ref, nearest)))
            return 0;
        // The search keeps any polygon whose bounds touch the box, even when the polygon
        // itself (and so the nearest point) lies outside it.
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(nearest[axis] - center[axis]) > extents[axis] + 1e-4f)
                return 0;
        if (ref && onMesh)
            *onMesh = {nearest[0], nearest[1], nearest[2]};
        return ref;
    }
};

}  // namespace engine::nav::mesh
