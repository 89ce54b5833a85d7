#pragma once
// Why the user table could not be changed, as the store returns it (English,
// as ocularis-cli prints it), with the program's own text that the user
// management window shows for it through ReasonForUser(error,
// kUserStoreReasons). A database's own diagnostics are shown as they come.
// Qt-free; constant data.

#include "platform/reasons.h"

inline constexpr Reason kReasonUnknownDatabaseError{"unknown ODBC error", UI_TEXT("Reason", "未知的数据库错误")};
inline constexpr Reason kReasonNoOdbcEnvironment{"cannot allocate an ODBC environment",
                                                 UI_TEXT("Reason", "无法分配 ODBC 环境")};
inline constexpr Reason kReasonTransactionOpen{"a transaction is already open",
                                               UI_TEXT("Reason", "已有一个未完成的事务")};

inline constexpr Reason kUserStoreReasons[] = {kReasonUnknownDatabaseError, kReasonNoOdbcEnvironment,
                                               kReasonTransactionOpen};
