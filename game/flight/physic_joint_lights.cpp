// Joint lights: the eight light groups and the collection of a model's light
// joints.
#include <cstdio>

#include "physic.h"

joint_flare g_joint_flare = {};

void AssignJointFlare(user_joint_flare* out, ZAV_Ms3d_model* model) {
    if (!out || !model)
        return;
    out->max = 0;
    for (int group = 0; group < JOINT_FLARE_GROUP_MAX; ++group) {
        for (int number = 0; number < JOINT_FLARE_MAX; ++number) {
            // A model may name more lights than the list holds: the first ones stay.
            if (out->max >= JOINT_FLARE_MAX)
                return;
            char name[48];
            snprintf(name, sizeof(name), "#flare_group%d_num%d", group, number);
            const int joint = model->FindJointByComment(name);
            if (joint < 0)
                continue;
            out->data[out->max].joint_index = joint;
            out->data[out->max].group_index = group;
            ++out->max;
            if (g_joint_flare.group_max < group + 1)
                g_joint_flare.group_max = group + 1;
        }
    }
}
