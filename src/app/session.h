#pragma once

// The session statistics begin again once a day: at the first check from
// 04:00 on a later date than the last debug-log write, or at any check once
// that write is 24 hours or more ago.
void checkSessionTime();
