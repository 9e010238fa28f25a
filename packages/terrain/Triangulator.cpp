/*
 * Fills a ground polygon with triangles by feeding its contours to the GLU tessellator, which
 * answers through callbacks. They share one TessState, handed over as the polygon data. Vertices
 * travel as pointers to their index in the output, so the stored ids must not move until
 * gluTessEndPolygon has returned.
 */
#include "packages/terrain/Triangulator.h"

#include <GL/glu.h>
#include <deque>
#include <memory>

namespace packages::terrain {

namespace {

#ifndef CALLBACK
#define CALLBACK
#endif

struct TessState {
    Triangulation out;
    std::deque<GLdouble> combined; // stable storage for vertices made at crossings
    // A deque, because growing at the end leaves earlier ids in place while GLU still holds
    // pointers to them.
    std::deque<uint32_t> combinedIds;
    std::vector<uint32_t> pending;
    bool failed = false;
};

void CALLBACK OnBegin(GLenum, void*) {}
void CALLBACK OnEdgeFlag(GLboolean, void*) {} // its presence forces plain triangles
void CALLBACK OnVertex(void* vertex, void* data) {
    auto* s = static_cast<TessState*>(data);
    s->pending.push_back(*static_cast<uint32_t*>(vertex));
    if (s->pending.size() == 3) {
        s->out.indices.insert(s->out.indices.end(), s->pending.begin(), s->pending.end());
        s->pending.clear();
    }
}
void CALLBACK OnEnd(void*) {}
void CALLBACK OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** outData, void* data) {
    auto* s = static_cast<TessState*>(data);
    // The new vertex takes the next index: with 4 input corners, the first crossing becomes vertex
    // 4.
    s->combinedIds.push_back(static_cast<uint32_t>(s->out.vertices.size()));
    s->out.vertices.emplace_back(static_cast<float>(coords[0]), static_cast<float>(coords[1]));
    *outData = &s->combinedIds.back();
}
void CALLBACK OnError(GLenum, void* data) {
    static_cast<TessState*>(data)->failed = true;
}

using TessPtr = std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)>;

} // namespace

Triangulation Triangulate(const GroundPolygon& polygon) {
    TessState state;
    TessPtr tess(gluNewTess(), gluDeleteTess);
    if (!tess) {
        return {};
    }
    using Fn = void(CALLBACK*)();
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(&OnBegin));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(&OnEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(&OnVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Fn>(&OnEnd));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(&OnCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(&OnError));
    // Areas enclosed an odd number of times are filled: inside the outline that is once, inside a
    // hole twice, so the hole stays empty whichever way the contours turn.
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // Fixes the facing of the triangles; otherwise GLU would work out a normal from the points.
    gluTessNormal(tess.get(), 0.0, 0.0, 1.0);

    size_t total = polygon.outer.size();
    for (const Contour& h : polygon.holes) {
        total += h.size();
    }
    std::vector<GLdouble> coords;
    coords.reserve(total * 3);
    std::vector<uint32_t> ids;
    // Reserved in full, since a reallocation while feeding would leave GLU with dangling pointers.
    ids.reserve(total);
    state.out.vertices.reserve(total);

    gluTessBeginPolygon(tess.get(), &state);
    auto feed = [&](const Contour& c) {
        gluTessBeginContour(tess.get());
        for (const Vec2& v : c) {
            ids.push_back(static_cast<uint32_t>(state.out.vertices.size()));
            state.out.vertices.push_back(v);
            coords.push_back(v.x);
            coords.push_back(v.y);
            coords.push_back(0.0);
            gluTessVertex(tess.get(), &coords[coords.size() - 3], &ids.back());
        }
        gluTessEndContour(tess.get());
    };
    feed(polygon.outer);
    for (const Contour& h : polygon.holes) {
        feed(h);
    }
    gluTessEndPolygon(tess.get());
    // A failed run may have left some triangles behind, so none are returned.
    if (state.failed) {
        return {};
    }
    return std::move(state.out);
}

} // namespace packages::terrain
