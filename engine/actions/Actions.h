#pragma once

// Every action in one include.
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
