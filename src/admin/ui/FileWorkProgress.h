#pragma once

#include "admin/Backup.h"

class QWidget;

// The long part of a backup or compaction on a thread of its own, behind the shared progress
// dialog titled `title` ("已写入 N 页" and 取消).
Backup::LongWork fileWorkWithProgress(QWidget* parent, const QString& title);
