#pragma once

#include "core/Amount.h"
#include "members/Card.h"
