// Read-only questions about a loaded model: counts and records by index,
// names and comments, vertex and joint positions, lookups by name or by a
// word in a comment, and numbered joint series.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/zav_ms3d_model.h"

namespace {

// The upper end is excluded, so a count of 0 rejects every index and an empty array is never
// touched.
bool InRange(int i, int count) { return i >= 0 && i < count; }

// out must have room for three floats.
void CopyPoint(const float* from, float* out) {
    out[0] = from[0];
    out[1] = from[1];
    out[2] = from[2];
}

// The joint's place in model space: the translation column of its matrix.
void CopyTranslation(const float (&m)[3][4], float* out) {
    out[0] = m[0][3];
    out[1] = m[1][3];
    out[2] = m[2][3];
}

// Exact and case-sensitive. A null on either side is no match, which lets the lookups take a null
// text and answer -1.
bool SameName(const char* name, const char* text) { return name && text && strcmp(name, text) == 0; }

// A plain substring test, not a whole-word one: "arm" is also found in "forearm". An empty text
// matches the first record that has a comment.
bool CommentHolds(const char* comment, const char* text) { return comment && text && strstr(comment, text); }

// Index of the first record whose text field matches, or -1.
template <typename Record, typename Match>
int FindFirst(const Record* records, int count, char* Record::*field, const char* text, Match match) {
    // Scans upwards, so among duplicates the lowest index wins. With a count of 0 records is never
    // read and may be null.
    for (int i = 0; i < count; ++i)
        if (match(records[i].*field, text))
            return i;
    return -1;
}

// format(text, count) as printf makes it, however long.
std::string SeriesPattern(const char* format, const char* text, int count) {
    // The first pass writes nothing and only returns the length. The format must take a string and
    // then an int: "%s%d" with "hand" and 2 needs 5 characters, plus one for the terminator.
    const int length = snprintf(nullptr, 0, format, text, count);
    if (length < 0)
        return std::string();
    std::vector<char> pattern(static_cast<size_t>(length) + 1);
    snprintf(pattern.data(), pattern.size(), format, text, count);
    return pattern.data();
}

// Counts joints holding format(text, 0), format(text, 1), ... in that order.
template <typename TextOf>
int CountSeries(int joints, const char* text, const char* format, TextOf textOf) {
    // Checked before any formatting, since printf-style functions accept neither a null format nor
    // a null string argument.
    if (!text || !format)
        return 0;
    int count = 0;
    std::string pattern = SeriesPattern(format, text, count);
    // One pass, with the pattern moving on only after a hit. With "leg" and "%s_%d", joints leg_0,
    // leg_2, leg_1 count 2: leg_2 is passed over while leg_1 is awaited. If leg_1 came before
    // leg_0 the result would be 1.
    for (int i = 0; i < joints; ++i) {
        const char* field = textOf(i);
        // This is a substring match, so "leg_1" is also satisfied by a joint called "leg_10".
        if (field && strstr(field, pattern.c_str()))
            pattern = SeriesPattern(format, text, ++count);
    }
    return count;
}

}  // namespace

// ---- per-index queries --------------------------------------------------------------

int ZAV_Ms3d_model::GetGroupNumTriangles(int group) {
    // A bad group reports 0 triangles, so a loop over the result simply does not run.
    return InRange(group, m_numGroups) ? m_groups[group].numTriangleIndices : 0;
}

// The record form checks j. The 0 given for a bad index is also a valid triangle number, so
// callers should bound j by GetGroupNumTriangles instead of testing the result.
int ZAV_Ms3d_model::GetGroupTriangleIndex(int group, int j) {
    return InRange(group, m_numGroups) ? GetGroupTriangleIndex(&m_groups[group], j) : 0;
}

int ZAV_Ms3d_model::GetTriangleVertexIndex(int triangle, int k) {
    return InRange(triangle, m_numTriangles) ? GetTriangleVertexIndex(&m_triangles[triangle], k) : 0;
}

// The index is returned as stored and may fit no material; LinkGroupMaterials makes the same range
// test before using it.
int ZAV_Ms3d_model::GetGroupMaterialIndex(int group) {
    return InRange(group, m_numGroups) ? m_groups[group].materialIndex : -1;
}

// Counts triangle corners, not distinct vertices: ArrayBuffer sets it to three per triangle, so 12
// triangles give 36. A bad group gives -1, unlike the 0 of the triangle count.
int ZAV_Ms3d_model::GetGroupNumVertices(int group) {
    return InRange(group, m_numGroups) ? m_groups[group].numVertex : -1;
}

// -1 stands both for a joint whose parent name matched no joint and for an index out of range.
int ZAV_Ms3d_model::GetJointParent(int joint) { return InRange(joint, m_numJoints) ? m_joints[joint].parent : -1; }

// The pointer leads into the model's own data and must not be used after the model is unloaded.
// The name and comment getters below follow the same rule.
const char* ZAV_Ms3d_model::GetGroupName(int group) {
    return InRange(group, m_numGroups) ? m_groups[group].name : nullptr;
}

const char* ZAV_Ms3d_model::GetMaterialName(int material) {
    return InRange(material, m_numMaterials) ? m_materials[material].name : nullptr;
}

const char* ZAV_Ms3d_model::GetJointName(int joint) {
    return InRange(joint, m_numJoints) ? m_joints[joint].name : nullptr;
}

const char* ZAV_Ms3d_model::GetMaterialComment(int material) {
    return InRange(material, m_numMaterials) ? m_materials[material].comment : nullptr;
}

const char* ZAV_Ms3d_model::GetJointComment(int joint) {
    return InRange(joint, m_numJoints) ? m_joints[joint].comment : nullptr;
}

// Gives the stored position, without any joint transform applied. On false, out keeps its old
// contents.
bool ZAV_Ms3d_model::GetVertexPosition(int vertex, float* out) {
    if (!InRange(vertex, m_numVertices))
        return false;
    CopyPoint(m_vertices[vertex].position, out);
    return true;
}

// Follows the current pose, since matrixGlobal holds it; right after RestartAnimation this is the
// rest pose.
bool ZAV_Ms3d_model::GetJointPosition(int joint, float* out) {
    if (!InRange(joint, m_numJoints))
        return false;
    CopyTranslation(m_joints[joint].matrixGlobal, out);
    return true;
}

// Relative to the parent joint, not to the model, because BuildRestPose uses position as the local
// translation. With unrotated joints, a child at (0, 5, 0) under a root at (0, 10, 0) gives (0, 5,
// 0) here but (0, 15, 0) from GetJointPosition at rest.
bool ZAV_Ms3d_model::GetJointStaticPosition(int joint, float* out) {
    if (!InRange(joint, m_numJoints))
        return false;
    CopyPoint(m_joints[joint].position, out);
    return true;
}

// ---- record forms ----------------------------------------------------------------------

int ZAV_Ms3d_model::GetGroupNumTriangles(ms3d_group_t* group) { return group->numTriangleIndices; }

int ZAV_Ms3d_model::GetGroupTriangleIndex(ms3d_group_t* group, int j) {
    return InRange(j, group->numTriangleIndices) ? group->triangleIndices[j] : 0;
}

// Corners are numbered 0 to 2; any other k gives 0, which is also a valid vertex index.
int ZAV_Ms3d_model::GetTriangleVertexIndex(ms3d_triangle_t* triangle, int k) {
    return InRange(k, 3) ? triangle->vertexIndices[k] : 0;
}

// The record forms read straight through the pointer, so it must not be null.
int ZAV_Ms3d_model::GetGroupMaterialIndex(ms3d_group_t* group) { return group->materialIndex; }
int ZAV_Ms3d_model::GetGroupNumVertices(ms3d_group_t* group) { return group->numVertex; }
const char* ZAV_Ms3d_model::GetGroupName(ms3d_group_t* group) { return group->name; }
const char* ZAV_Ms3d_model::GetMaterialName(ms3d_material_t* material) { return material->name; }
const char* ZAV_Ms3d_model::GetJointName(ms3d_joint_t* joint) { return joint->name; }
const char* ZAV_Ms3d_model::GetMaterialComment(ms3d_material_t* material) { return material->comment; }
const char* ZAV_Ms3d_model::GetJointComment(ms3d_joint_t* joint) { return joint->comment; }
void ZAV_Ms3d_model::GetVertexPosition(ms3d_vertex_t* vertex, float* out) { CopyPoint(vertex->position, out); }

// ---- lookups ------------------------------------------------------------------------------

int ZAV_Ms3d_model::FindGroupByName(const char* text) {
    return FindFirst(m_groups, m_numGroups, &ms3d_group_t::name, text, SameName);
}

int ZAV_Ms3d_model::FindMaterialByName(const char* text) {
    return FindFirst(m_materials, m_numMaterials, &ms3d_material_t::name, text, SameName);
}

// SetupJoints resolves parent names through this, so with duplicate joint names the children
// attach to the first one.
int ZAV_Ms3d_model::FindJointByName(const char* text) {
    return FindFirst(m_joints, m_numJoints, &ms3d_joint_t::name, text, SameName);
}

int ZAV_Ms3d_model::FindGroupByComment(const char* text) {
    return FindFirst(m_groups, m_numGroups, &ms3d_group_t::comment, text, CommentHolds);
}

int ZAV_Ms3d_model::FindMaterialByComment(const char* text) {
    return FindFirst(m_materials, m_numMaterials, &ms3d_material_t::comment, text, CommentHolds);
}

int ZAV_Ms3d_model::FindJointByComment(const char* text) {
    return FindFirst(m_joints, m_numJoints, &ms3d_joint_t::comment, text, CommentHolds);
}

// Returns the joint's index, or -1 with out left untouched, so the result must be tested before
// out is read.
int ZAV_Ms3d_model::GetJointPositionByName(const char* name, float* out) {
    const int joint = FindJointByName(name);
    if (joint >= 0)
        GetJointPosition(joint, out);
    return joint;
}

int ZAV_Ms3d_model::GetJointPositionByComment(const char* text, float* out) {
    const int joint = FindJointByComment(text);
    if (joint >= 0)
        GetJointPosition(joint, out);
    return joint;
}

// As GetJointPositionByName, but the position is the parent-relative one of
// GetJointStaticPosition.
int ZAV_Ms3d_model::GetJointStaticPositionByName(const char* name, float* out) {
    const int joint = FindJointByName(name);
    if (joint >= 0)
        GetJointStaticPosition(joint, out);
    return joint;
}

int ZAV_Ms3d_model::GetJointStaticPositionByComment(const char* text, float* out) {
    const int joint = FindJointByComment(text);
    if (joint >= 0)
        GetJointStaticPosition(joint, out);
    return joint;
}

int ZAV_Ms3d_model::GetJointDataPrefixByName(const char* text, const char* format) {
    return CountSeries(m_numJoints, text, format, [this](int i) -> const char* { return m_joints[i].name; });
}

// The order of the joints in the model matters here as it does for names. A joint without a
// comment is skipped and does not end the series.
int ZAV_Ms3d_model::GetJointDataPrefixByComment(const char* text, const char* format) {
    return CountSeries(m_numJoints, text, format, [this](int i) -> const char* { return m_joints[i].comment; });
}
