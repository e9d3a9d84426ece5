// PortAudioOutput: lazy PortAudio start-up and blocking playback on a worker thread.
#include "audio/PortAudioOutput.h"

#include <portaudio.h>

#include <iostream>

#if BRIKKESJEKK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif
#if BRIKKESJEKK_HAVE_JACK
#include <jack/jack.h>
#endif

namespace audio {

namespace {

#if BRIKKESJEKK_HAVE_ALSA
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
#if BRIKKESJEKK_HAVE_JACK
void quietJack(const char*) {}
#endif

// PortAudio probes every audio system it knows (ALSA cards, a JACK server) when it starts, and
// those libraries print each failed probe on standard error. A station without a sound card
// would greet the operator with a screenful of that; the one line of our own is enough.
void silenceAudioLibraries() {
#if BRIKKESJEKK_HAVE_ALSA
  snd_lib_error_set_handler(&quietAlsa);
#endif
#if BRIKKESJEKK_HAVE_JACK
  jack_set_error_function(&quietJack);
  jack_set_info_function(&quietJack);
#endif
}

}  // namespace

struct PortAudioOutput::Device {
  bool initialised = false;
  PaStream* stream = nullptr;
  int streamRate = 0;

  ~Device() {
    if (stream) Pa_CloseStream(stream);
    if (initialised) Pa_Terminate();
  }
};

PortAudioOutput::PortAudioOutput(std::ostream* diagnostics)
    : diagnostics_(diagnostics ? diagnostics : &std::cerr) {}

PortAudioOutput::~PortAudioOutput() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    next_.reset();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PortAudioOutput::play(std::vector<float> samples, int sampleRate) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    next_ = Job{std::move(samples), sampleRate};
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void PortAudioOutput::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !next_ && !busy_; });
}

void PortAudioOutput::disable(const char* why) {
  disabled_ = true;
  *diagnostics_ << "brikkesjekk: ingen lydenhet (" << why << "); stasjonen er stille" << std::endl;
}

void PortAudioOutput::run() {
  Device device;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      busy_ = false;
      idle_.notify_all();
      wake_.wait(lock, [this] { return stopping_ || next_; });
      if (stopping_) return;
      job = std::move(*next_);
      next_.reset();
      busy_ = true;
    }
    if (!disabled_) playOne(device, job);
  }
}

void PortAudioOutput::playOne(Device& device, const Job& job) {
  if (!device.initialised) {
    silenceAudioLibraries();
    if (const PaError error = Pa_Initialize(); error != paNoError) {
      disable(Pa_GetErrorText(error));
      return;
    }
    device.initialised = true;
    if (Pa_GetDefaultOutputDevice() == paNoDevice) {
      disable("ingen utgang for lyd funnet");
      return;
    }
  }
  if (device.stream && device.streamRate != job.sampleRate) {
    Pa_CloseStream(device.stream);
    device.stream = nullptr;
  }
  if (!device.stream) {
    const PaError error = Pa_OpenDefaultStream(&device.stream, 0, 1, paFloat32, job.sampleRate,
                                               paFramesPerBufferUnspecified, nullptr, nullptr);
    if (error != paNoError) {
      device.stream = nullptr;
      disable(Pa_GetErrorText(error));
      return;
    }
    device.streamRate = job.sampleRate;
  }
  if (const PaError error = Pa_StartStream(device.stream); error != paNoError) {
    disable(Pa_GetErrorText(error));
    return;
  }
  // An underflow only means a gap in the sound; anything else means the device is gone.
  const PaError written =
      Pa_WriteStream(device.stream, job.samples.data(), static_cast<unsigned long>(job.samples.size()));
  Pa_StopStream(device.stream);
  if (written != paNoError && written != paOutputUnderflowed) disable(Pa_GetErrorText(written));
}

}  // namespace audio
