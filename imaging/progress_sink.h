#pragma once
// Progress of a long operation, 0-100 %. The image window shows it in the
// status bar; a batch run may pass none.

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void Reset() = 0;
  virtual void SetPercent(int percent) = 0;
};
