// The player-action map: readers, slot order, switches and bounds.
#include <gtest/gtest.h>

#include <vector>

#include "core/zav_playerinput.h"

namespace {

// A fake device per slot: what each reader returns, and which slots were read.
std::vector<float> g_readings;
// Slots are appended in the order they are read, so a test can check both which readers ran and
// that later ones did not.
std::vector<int> g_readSlots;

// A reader gets just the cell, not its slot number, so the template makes a separate function for
// each slot. The stick values differ by slot too: slot 1 writes angle 90, x 0.5 and y -0.25, which
// shows whose cell was returned. g_readings must have an entry for Slot, as the index is not
// checked.
template <int Slot>
void Reader(ZAV_PlayerInputStateData* cell) {
    g_readSlots.push_back(Slot);
    cell->m_state = g_readings[Slot];
    cell->m_angle = 90.0f * Slot;
    cell->m_x = 0.5f * Slot;
    cell->m_y = -0.25f * Slot;
}

// The map is a member, so each test gets a new one with 31 actions and 3 slots; the two globals
// outlive a test and are reset in SetUp. Readers are assigned to action 0 alone.
class ActionMap : public testing::Test {
protected:
    void SetUp() override {
        g_readings = {0, 0, 0};
        g_readSlots.clear();
        map.Assign(0, 0, Reader<0>);
        map.Assign(0, 1, Reader<1>);
        map.Assign(0, 2, Reader<2>);
    }
    ZAV_PlayerInput map{31, 3};
};

TEST_F(ActionMap, FirstPositiveSlotAnswersAndLaterSlotsAreNotRead) {
    const struct {
        std::vector<float> readings;
        float expected;
        std::vector<int> read;
    } cases[] = {
        {{0, 0.5f, 0}, 0.5f, {0, 1}},
        {{1, 0.5f, 0}, 1.0f, {0}},
        {{-1, 0, 0.25f}, 0.25f, {0, 1, 2}},  // negative counts as idle
        {{0, 0, 0}, 0.0f, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        g_readings = c.readings;
        // Without this the log would still hold the slots read for the previous case.
        g_readSlots.clear();
        EXPECT_FLOAT_EQ(map.GetState(0), c.expected);
        EXPECT_EQ(g_readSlots, c.read);
    }
}

TEST_F(ActionMap, DisabledSlotAndCellWithoutReaderAreSkipped) {
    g_readings = {1, 1, 0.75f};
    // An index on slot 0 must not bring it back once the slot is disabled.
    map.SetIndex(0, 0, 65);
    // The switch takes a slot and no action, so it applies to that column of the map. With slot 0
    // off and slot 1 without a reader, slot 2 is the one left to answer.
    map.SetStateEnabled(0, false);
    map.Assign(0, 1, nullptr);
    EXPECT_FLOAT_EQ(map.GetState(0), 0.75f);
    EXPECT_EQ(g_readSlots, (std::vector<int>{2}));
    EXPECT_FALSE(map.GetStateEnabled(0));
    EXPECT_TRUE(map.GetStateEnabled(2));
}

TEST_F(ActionMap, StickValuesAreThoseOfTheLastCellRead) {
    g_readings = {0, 0.3f, 0};
    // Starting at -1, a value none of the readers writes, shows that GetState filled all three.
    float angle = -1, x = -1, y = -1;
    EXPECT_FLOAT_EQ(map.GetState(0, angle, x, y), 0.3f);
    EXPECT_FLOAT_EQ(angle, 90.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, -0.25f);
}

TEST_F(ActionMap, IndexesOutOfRangeAreIgnored) {
    // Action 30 in slot 2 is the last valid cell of the 31 by 3 map.
    map.SetIndex(30, 2, 7);
    EXPECT_EQ(map.GetIndex(30, 2), 7);
    for (auto [action, slot] : {std::pair{31, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
        map.SetIndex(action, slot, 9);
        map.Assign(action, slot, Reader<0>);
        map.SetStateName(action, slot, "x");
        EXPECT_EQ(map.GetIndex(action, slot), 0);
        EXPECT_EQ(map.GetStateName(action, slot), nullptr);
    }
    map.SetStateEnabled(3, false);
    EXPECT_FALSE(map.GetStateEnabled(3));
    // Assign was given a reader for both of these actions above; had it been stored, the call
    // would leave an entry in g_readSlots.
    EXPECT_FLOAT_EQ(map.GetState(31), 0.0f);
    EXPECT_FLOAT_EQ(map.GetState(-1), 0.0f);
    EXPECT_TRUE(g_readSlots.empty());
}

TEST_F(ActionMap, NamesAreCopiedAndAnEmptyNameKeepsThePrevious) {
    char name[] = "Collective up";
    map.SetStateName(0, 0, name);
    // Changing the caller's buffer afterwards shows that the map keeps its own copy of the text.
    name[0] = 'X';
    EXPECT_STREQ(map.GetStateName(0, 0), "Collective up");
    map.SetStateName(0, 0, "");
    EXPECT_STREQ(map.GetStateName(0, 0), "Collective up");
    map.SetStateName(0, 0, "Hover");
    EXPECT_STREQ(map.GetStateName(0, 0), "Hover");
    EXPECT_EQ(map.GetStateName(0, 1), nullptr);
}

TEST(ActionMapConstruction, EmptyGridAnswersEverythingWithNothing) {
    // One dimension of zero or less empties the whole grid: 0 actions by 3 slots reports 0 for
    // both maxima, not 0 and 3. Cell (0, 0) then does not exist, so the setters must ignore it and
    // the getters give their neutral answers.
    for (auto [actions, slots] : {std::pair{0, 3}, {31, 0}, {-2, -2}}) {
        ZAV_PlayerInput map(actions, slots);
        EXPECT_EQ(map.m_input_max, 0);
        EXPECT_EQ(map.m_input_state_max, 0);
        map.Assign(0, 0, Reader<0>);
        map.SetIndex(0, 0, 5);
        map.SetStateEnabled(0, true);
        EXPECT_FLOAT_EQ(map.GetState(0), 0.0f);
        EXPECT_EQ(map.GetIndex(0, 0), 0);
        EXPECT_FALSE(map.GetStateEnabled(0));
        EXPECT_EQ(map.GetStateName(0, 0), nullptr);
    }
}

}  // namespace
