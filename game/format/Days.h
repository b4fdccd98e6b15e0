#pragma once

// Jigsaw files date things in days since 30 December 1899, local time.
double DaysNow();
