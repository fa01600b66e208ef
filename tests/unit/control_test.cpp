// SPDX-License-Identifier: MIT
#include "tests/unit/control_fixture.h"

namespace orva {

using ControlObjectTest = ControlTest;

// Checks the control's own state apart from any tag traffic: defaults, setters, the last error,
// and what its destructor does with a held port. The fixture's scripted platform counts opens and
// closes, which shows whether the port was touched.
TEST_F(ControlObjectTest, NewControlHasItsDefaultsAndHoldsNoPort) {
    EXPECT_EQ(m_control.LastError(), RFID_OK);
    EXPECT_EQ(m_control.TagType(), 0);
    EXPECT_EQ(m_control.ReadCount(), 5);
    EXPECT_TRUE(m_control.OnlyDifferent());
    EXPECT_FALSE(m_control.HoldsPort());
    EXPECT_EQ(m_control.PortHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(m_fake.opens, 0);
}

// Type 1 is set first, so a rejected value that fell back to the default 0 would be noticed.
TEST_F(ControlObjectTest, SetTagTypeAcceptsOnlyZeroAndOne) {
    EXPECT_TRUE(m_control.SetTagType(1));
    EXPECT_EQ(m_control.TagType(), 1);
    for (short rejected : {short(2), short(-1), short(32767)}) {
        EXPECT_FALSE(m_control.SetTagType(rejected));
        EXPECT_EQ(m_control.TagType(), 1);
    }
    EXPECT_TRUE(m_control.SetTagType(0));
    EXPECT_EQ(m_control.TagType(), 0);
}

// Zero and negative counts are stored unchanged, not clamped or refused.
TEST_F(ControlObjectTest, SetReadCountStoresAnyValue) {
    for (short count : {short(0), short(-3), short(100), short(1)}) {
        m_control.SetReadCount(count);
        EXPECT_EQ(m_control.ReadCount(), count);
    }
}

TEST_F(ControlObjectTest, SettersAndCloseReaderLeaveTheLastError) {
    // Page 40 lies above 31, the last page of tag type 0, and leaves an error that the calls below
    // must not overwrite, neither the refused setter nor the accepted ones.
    ASSERT_EQ(m_control.WritePage(1, 40, "0123456789ABCDEF"), RFID_E_PAGE);
    m_control.SetTagType(7);
    m_control.SetTagType(1);
    m_control.SetReadCount(-1);
    m_control.CloseReader();
    EXPECT_EQ(m_control.LastError(), RFID_E_PAGE);
}

TEST(ControlLifetime, DestroyingAControlClosesTheHeldPortAndSendsNothing) {
    FakeCommPlatform fake;
    {
        CORVA_RFIDCtrl control(fake);
        ASSERT_EQ(control.InitReader(1, 5, TRUE, 0), RFID_OK);
        ASSERT_TRUE(fake.IsOpen());
        // Drops the start-up writes, so whatever is recorded afterwards comes from the destructor.
        fake.writes.clear();
    }
    EXPECT_FALSE(fake.IsOpen());
    EXPECT_EQ(fake.closes, 1);
    EXPECT_TRUE(fake.writes.empty());
}

TEST(ControlLifetime, DestroyingAnIdleControlClosesNothing) {
    FakeCommPlatform fake;
    { CORVA_RFIDCtrl control(fake); }
    EXPECT_EQ(fake.closes, 0);
}

}  // namespace orva
