// The pen, whose source includes the frame.
#pragma once
