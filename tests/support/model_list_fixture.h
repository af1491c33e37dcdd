// Small MS3D models for the model-list tests: a box with, as asked, a textured
// material, a model comment and named joints with comments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ms3d_fixture.h"
#include "test_support.h"

namespace koravel_test {

struct ListModel {
    std::string texture;  // the material's texture file, none when empty
    std::string comment;  // the model comment, none when empty
    std::vector<std::pair<std::string, std::string>> joints;  // name, comment (none when empty)

    std::string Bytes() const {
        const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
        Ms3dFixture f = BoxMs3d(lo, hi);
        if (!texture.empty()) {
            Ms3dFixture::Material m;
            m.name = "skin";
            m.texture = texture;
            f.materials.push_back(m);
            f.groups[0].material = 0;
        }
        for (size_t i = 0; i < joints.size(); ++i) {
            Ms3dFixture::Joint j;
            j.name = joints[i].first;
            j.position[1] = static_cast<float>(i);
            f.joints.push_back(j);
            if (!joints[i].second.empty())
                f.jointComments.push_back({static_cast<int32_t>(i), joints[i].second});
        }
        f.commentsSubVersion = 1;
        f.hasModelComment = !comment.empty();
        f.modelComment = comment;
        return f.Bytes();
    }
    void Write(const std::string& path) const { WriteBytes(path, Bytes()); }
};

}  // namespace koravel_test
