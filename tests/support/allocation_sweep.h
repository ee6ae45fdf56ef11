// Every allocation of a run failing in turn. attempt(n) runs once with the
// n-th allocation failing (it arms and disarms the failure itself, so that
// what it sets up first is spared) and answers its result. After one run that
// warms the thread up, the sweep takes n = 0, a run without a failure, then
// n = 1, 2, ... until a run succeeds: every answer must be 1, out of memory or
// one of the allowed codes, and every run must leave as many blocks of either
// allocator as it found. It fails when no run up to the limit succeeds.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/test_hooks.h"

void SweepAllocationFailures(const std::function<int(long n)>& attempt, std::initializer_list<int> allowed = {},
                             long limit = 2000);

// A whole document read from text with the n-th allocation of source failing.
int ReadWithFailure(const std::string& text, AllocSource source, long n);
