#include "engine/navigation/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/geometry/Mesh.h"

namespace engine {
namespace {

static_assert(sizeof(dtPolyRef) == 4, "Detour is built with 32-bit polygon references");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "corners are written by Detour as float triples");

// A bigger grid than this is a setting mistake (a tiny cellSize over a whole
// level), not a house: refuse it rather than eat the phone's memory.
constexpr long long kMostCells = 2048LL * 2048LL;
// Likewise more triangles than this (a model placed thousands of times).
constexpr int kMostTriangles = 1 << 21;
// Geometry must lie this close to the origin. Further out a float no longer
// resolves a cell, and Recast, which cuts triangles into cells in floats,
// overruns its buffers on coordinates of 1e29; no house is 100 km across.
constexpr float kWorldExtent = 100000.f;
constexpr int kVertsPerPolygon = 6;

// Recast's complaints go to the engine's error log.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR) Log::Error(fmt::format("Navigation mesh: {}", std::string_view(message, length)));
  }
};

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Our areas 0..15 are Recast's 1..16 (0 is Recast's "not walkable"); a
// polygon's flags hold the bit of its area, which the query filter tests.
unsigned char RecastArea(int area) {
  return area >= 0 && area < NavMeshGeometry::kAreaCount ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
}
unsigned short AreaFlag(unsigned char recastArea) {
  return recastArea >= 1 && recastArea <= NavMeshGeometry::kAreaCount
             ? static_cast<unsigned short>(1u << (recastArea - 1))
             : 0;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool WithinWorld(const Vec3& v) { return Finite(v) && glm::all(glm::lessThanEqual(glm::abs(v), Vec3(kWorldExtent))); }

// A triangle without area (a collider of size 0) has no normal, and Recast
// takes a triangle without a normal for walkable floor: such triangles are
// left out, as they have nothing to walk on or be blocked by.
bool HasArea(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  return glm::dot(n, n) > 1e-12f;
}

// The triangles Recast is given, with Recast's areas: every triangle of the
// geometry that has an area, all within the world's extent.
struct RecastTriangles {
  std::vector<int> indices;
  std::vector<unsigned char> areas;
  std::string fault;  // why the geometry cannot be built at all

  int count() const { return static_cast<int>(areas.size()); }
};

RecastTriangles Usable(const NavMeshGeometry& geometry) {
  RecastTriangles out;
  if (geometry.triangleCount() > kMostTriangles) {
    out.fault = fmt::format("the navigation geometry has {} triangles, more than the {} a mesh may be built from",
                            geometry.triangleCount(), kMostTriangles);
    return out;
  }
  for (int i = 0; i < geometry.triangleCount(); ++i) {
    const int* tri = &geometry.indices[3 * static_cast<size_t>(i)];
    const Vec3 &a = geometry.vertices[tri[0]], &b = geometry.vertices[tri[1]], &c = geometry.vertices[tri[2]];
    for (const Vec3* p : {&a, &b, &c}) {
      if (WithinWorld(*p)) continue;
      out.fault = fmt::format("a navigation source has a corner at ({}, {}, {}), beyond {} m of the origin", p->x, p->y,
                              p->z, kWorldExtent);
      return out;
    }
    if (!HasArea(a, b, c)) continue;
    out.indices.insert(out.indices.end(), tri, tri + 3);
    out.areas.push_back(RecastArea(geometry.areas[i]));
  }
  return out;
}

// Whether `bytes` hold one Detour tile whose counts fill them exactly, laid
// out as dtCreateNavMeshData lays it out, so that Detour reads nothing past
// them.
bool DetourLayoutFits(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < sizeof(dtMeshHeader) || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  dtMeshHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                h.bvNodeCount, h.offMeshConCount})
    if (n < 0 || n > (1 << 24)) return false;
  const auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
  const size_t expected = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * size_t(h.vertCount)) +
                          align4(sizeof(dtPoly) * size_t(h.polyCount)) + align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
                          align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
                          align4(sizeof(float) * 3 * size_t(h.detailVertCount)) +
                          align4(4 * size_t(h.detailTriCount)) + align4(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
                          align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
  return expected == bytes.size() && h.detailMeshCount == h.polyCount;
}

}  // namespace

void NavMeshGeometry::Add(const Mesh& mesh, const Mat4& toWorld, int area) {
  const int base = static_cast<int>(vertices.size());
  for (const Vec3& p : mesh.positions) vertices.push_back(Vec3(toWorld * Vec4(p, 1.f)));
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.f;
  const auto count = static_cast<std::uint32_t>(mesh.positions.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= count || b >= count || c >= count) continue;
    if (mirrored) std::swap(b, c);
    for (std::uint32_t v : {a, b, c}) indices.push_back(base + static_cast<int>(v));
    areas.push_back(area);
  }
}

bool NavMeshGeometry::HasWalkable() const {
  return std::any_of(areas.begin(), areas.end(), [](int a) { return a >= 0 && a < kAreaCount; });
}

struct NavMesh::Impl {
  NavMeshSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<dtPolyRef> polygons;  // the search's answer; as long as the mesh has polygons
  int polygonCount = 0;

  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }

  // The nearest point of the mesh within the search box around `p`, and
  // whether `p` lies right over (or under) its polygon. Detour clamps the box
  // into the mesh's bounds before it looks, so a point far below the mesh
  // would find the floor: the box is checked again here.
  bool Snap(const Vec3& p, dtPolyRef& ref, Vec3& snapped, bool& over) {
    const Vec3 box(settings.snapDistance, settings.agentHeight, settings.snapDistance);
    ref = 0;
    over = false;
    query->findNearestPoly(&p.x, &box.x, &filter, &ref, &snapped.x, &over);
    const Vec3 off = glm::abs(snapped - p);
    return ref && off.x <= box.x && off.y <= box.y && off.z <= box.z;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

const NavMeshSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return impl_->polygonCount; }

NavMeshBuild NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshSettings& s) {
  NavMeshBuild out;
  const auto nothingWalkable = [&](const char* why) {
    out.nothingWalkable = true;
    out.why = why;
    return std::move(out);
  };
  const auto failed = [&](std::string why) {
    out.why = std::move(why);
    return std::move(out);
  };
  BuildContext ctx;
  RecastTriangles usable = Usable(geometry);
  if (!usable.fault.empty()) return failed(std::move(usable.fault));
  const int nv = static_cast<int>(geometry.vertices.size());
  const int nt = usable.count();
  const float* verts = reinterpret_cast<const float*>(geometry.vertices.data());
  const int* tris = usable.indices.data();
  std::vector<unsigned char>& areas = usable.areas;
  rcClearUnwalkableTriangles(&ctx, s.maxSlope, verts, nv, tris, nt, areas.data());

  // The grid covers the floor and the headroom above it; obstacles reaching
  // higher are cut there, which is all the headroom test needs.
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  bool any = false;
  for (int i = 0; i < nt; ++i) {
    if (areas[i] == RC_NULL_AREA) continue;
    for (int k = 0; k < 3; ++k) {
      const Vec3& p = geometry.vertices[tris[3 * i + k]];
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      any = true;
    }
  }
  if (!any) return nothingWalkable("no walkable source has an upward face flat enough to walk on");
  hi.y += s.agentHeight + s.maxClimb;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kVertsPerPolygon;
  // Never 0: Debian's Recast (1.5.1, 2021 snapshot) crashes building the
  // detail mesh without samples.
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, &lo.x);
  rcVcopy(cfg.bmax, &hi.x);
  // The grid's size is reckoned before Recast's own (int) sums can overflow.
  const double across = std::round(double(hi.x - lo.x) / cfg.cs), deep = std::round(double(hi.z - lo.z) / cfg.cs);
  if (across * deep > double(kMostCells) || (hi.y - lo.y) / cfg.ch > RC_SPAN_MAX_HEIGHT)
    return failed(fmt::format("the walkable area is {} x {} cells of {} m over {:.1f} m of height, more than a "
                              "mesh may hold; raise cellSize and cellHeight",
                              across, deep, cfg.cs, hi.y - lo.y));
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast writes outside a grid with no cells in a row or column.
  if (cfg.width < 1 || cfg.height < 1)
    return nothingWalkable("the walkable floor is narrower than one cell (cellSize)");
  const auto recastFailed = [&](const char* step) { return failed(fmt::format("Recast failed to {}", step)); };
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return recastFailed("make its voxel grid");
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb))
    return recastFailed("voxelise the triangles");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return recastFailed("compact its voxels");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return recastFailed("keep the agent's radius clear");
  if (!rcBuildDistanceField(&ctx, *chf)) return recastFailed("measure distances to the edges");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return recastFailed("divide the floor into regions");

  ContourSet contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return recastFailed("trace the region outlines");
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return recastFailed("make polygons");
  if (pmesh->npolys == 0) return nothingWalkable("no floor is left once the agent's radius and height are kept clear");
  PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return recastFailed("fit the polygons' heights");
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = AreaFlag(pmesh->areas[i]);

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return recastFailed("pack the mesh for Detour");

  std::string why;
  out.mesh = Adopt(data, size, s, why);
  if (!out.mesh) out.why = fmt::format("Recast failed to {}", why);
  return out;
}

std::unique_ptr<NavMesh> NavMesh::Adopt(unsigned char* data, int size, const NavMeshSettings& s, std::string& why) {
  std::unique_ptr<NavMesh> built(new NavMesh());
  Impl& m = *built->impl_;
  m.settings = s;
  m.mesh = dtAllocNavMesh();
  if (!m.mesh || dtStatusFailed(m.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh owns the data only once it has taken it
    why = "load the mesh into Detour";
    return nullptr;
  }
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m.mesh)->getTile(0);
  m.polygonCount = tile && tile->header ? tile->header->polyCount : 0;
  // A search visits a polygon at most once: one node each covers any route.
  const int nodes = std::clamp(m.polygonCount, 64, 65534);
  m.query = dtAllocNavMeshQuery();
  if (!m.query || dtStatusFailed(m.query->init(m.mesh, nodes))) {
    why = "make a path query";
    return nullptr;
  }
  m.polygons.resize(static_cast<size_t>(m.polygonCount));
  return built;
}

std::vector<unsigned char> NavMesh::Data() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
  if (!tile || !tile->data) return {};
  return {tile->data, tile->data + tile->dataSize};
}

std::unique_ptr<NavMesh> NavMesh::FromData(const std::vector<unsigned char>& bytes, const NavMeshSettings& settings,
                                           std::string& why) {
  if (!DetourLayoutFits(bytes)) {
    why = "it is not a navigation mesh of this Detour";
    return nullptr;
  }
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
  if (!data) {
    why = "no memory for it";
    return nullptr;
  }
  std::copy(bytes.begin(), bytes.end(), data);
  std::string step;
  auto mesh = Adopt(data, static_cast<int>(bytes.size()), settings, step);
  if (!mesh) why = "Detour could not " + step;
  return mesh;
}

bool NavMesh::CalculatePath(const Vec3& start, const Vec3& end, std::uint32_t areaMask, NavMeshPath& path) {
  path.Clear();
  if (!Finite(start) || !Finite(end)) return false;
  Impl& m = *impl_;
  m.filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFFu));
  m.filter.setExcludeFlags(0);

  dtPolyRef startRef = 0, endRef = 0;
  Vec3 from, to;
  bool startOver = false, endOver = false;
  if (!m.Snap(start, startRef, from, startOver) || !m.Snap(end, endRef, to, endOver)) return false;

  int count = 0;
  const int room = static_cast<int>(m.polygons.size());
  const dtStatus found = m.query->findPath(startRef, endRef, &from.x, &to.x, &m.filter, m.polygons.data(), &count, room);
  if (dtStatusFailed(found) || count == 0) return false;
  if (dtStatusDetail(found, DT_PARTIAL_RESULT) || m.polygons[count - 1] != endRef) {
    m.query->closestPointOnPoly(m.polygons[count - 1], &to.x, &path.end_.x, nullptr);
    path.status_ = NavMeshPathStatus::Partial;
    return false;
  }

  // An end right over its polygon stays the caller's own point, height
  // included (the funnel keeps a point that lies inside its polygon); only
  // an end beside the mesh is moved onto it.
  const Vec3 first = startOver ? start : from;
  const Vec3 last = endOver ? end : to;

  // The funnel turns at most once per polygon crossed, besides both ends.
  std::vector<Vec3>& corners = path.corners_;
  int most = count + 2;
  for (;;) {
    corners.resize(static_cast<size_t>(most));  // allocates only for a route longer than any before
    int made = 0;
    const dtStatus straight = m.query->findStraightPath(&first.x, &last.x, m.polygons.data(), count, &corners.data()->x,
                                                        nullptr, nullptr, &made, most);
    if (dtStatusFailed(straight)) {
      path.Clear();
      return false;
    }
    if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) {
      most *= 2;
      continue;
    }
    corners.resize(static_cast<size_t>(made));
    break;
  }
  if (corners.empty()) return false;
  path.status_ = NavMeshPathStatus::Complete;
  path.end_ = corners.back();
  return true;
}

}  // namespace engine
