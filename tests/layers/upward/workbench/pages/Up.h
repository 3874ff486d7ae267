// A room file with one include against the room order; the others are
// allowed and must not be reported.
#pragma once

#include "model/Workspace.h"
#include "workbench/Frame.h"
#include "workbench/settings/Settings.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/MainWindow.h"
