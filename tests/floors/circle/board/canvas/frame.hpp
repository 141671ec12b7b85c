// The frame.
#pragma once
