#pragma once

// How our own types show in a failed assertion: gtest finds these by argument
// lookup, so a test needs only this header.

#include "game/base/MyBitmap.h"
#include "game/board/BoardMode.h"
#include "game/format/FileResult.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "TRect{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

inline const char* FileStatusName(TFileStatus status) {
    switch (status) {
    case TFileStatus::Ok:
        return "Ok";
    case TFileStatus::Missing:
        return "Missing";
    case TFileStatus::ReadError:
        return "ReadError";
    case TFileStatus::LoadError:
        return "LoadError";
    case TFileStatus::WriteError:
        return "WriteError";
    }
    return "?";
}

inline void PrintTo(TBoardMode mode, std::ostream* os) {
    static const char* const Names[] = {"Opening", "Making", "Playing"};
    *os << Names[static_cast<int>(mode)];
}

inline void PrintTo(const TFileResult& r, std::ostream* os) {
    *os << FileStatusName(r.Status);
    if (!r.Ok())
        *os << " (" << r.Message << ")";
}

// A result that must be Ok; a failure prints its message.
inline ::testing::AssertionResult IsOk(const TFileResult& r) {
    if (r.Ok())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << FileStatusName(r.Status) << ": " << r.Message;
    if (!r.Reason.empty() && r.Message.find(r.Reason) == std::string::npos)
        failure << " (" << r.Reason << ")";
    return failure;
}
#define EXPECT_OK(result) EXPECT_TRUE(IsOk(result))
#define ASSERT_OK(result) ASSERT_TRUE(IsOk(result))
