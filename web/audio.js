// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound in the browser: the effect sounds (WAV files, one at a time, each
// cutting off the one before, optionally looping) and the looping MIDI music through a
// SoundFont synthesizer, both into one master bus.
//
// A browser lets a page make sound only after the player's first key press or click.
// Until then every request is kept with the moment it was made; when sound starts, a
// sound still within its length joins at the point it would have reached, so nothing
// asked for is lost and nothing plays late or piled up in a burst. The music waits the
// same way for the sound font, which is loaded after the first frame.

const SND_LOOP = 0x0008;

// Reads a PCM WAV file (8 or 16 bits, any channel count) into an AudioBuffer, at once,
// so an effect starts in the same moment it is asked for. Returns null when the bytes
// are not such a file.
export function decodeWav(ctx, bytes) {
  if (!bytes || bytes.length < 12) return null;
  const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (o) => String.fromCharCode(bytes[o], bytes[o + 1], bytes[o + 2], bytes[o + 3]);
  if (tag(0) !== "RIFF" || tag(8) !== "WAVE") return null;
  let fmt = null;
  let data = null;
  for (let o = 12; o + 8 <= bytes.length;) {
    const id = tag(o);
    const size = v.getUint32(o + 4, true);
    const start = o + 8;
    const end = Math.min(start + size, bytes.length);
    if (id === "fmt " && end - start >= 16) {
      fmt = { format: v.getUint16(start, true), channels: v.getUint16(start + 2, true),
              rate: v.getUint32(start + 4, true), bits: v.getUint16(start + 14, true) };
    } else if (id === "data") {
      data = { start, end };
    }
    o = start + size + (size & 1);
  }
  if (!fmt || !data || fmt.format !== 1 || (fmt.bits !== 8 && fmt.bits !== 16)) return null;
  if (fmt.channels < 1 || fmt.channels > 8 || fmt.rate < 3000 || fmt.rate > 384000) return null;
  const frameBytes = (fmt.bits / 8) * fmt.channels;
  const frames = Math.floor((data.end - data.start) / frameBytes);
  if (frames < 1) return null;
  const buffer = ctx.createBuffer(fmt.channels, frames, fmt.rate);
  for (let c = 0; c < fmt.channels; c++) {
    const out = buffer.getChannelData(c);
    for (let i = 0; i < frames; i++) {
      const at = data.start + i * frameBytes + c * (fmt.bits / 8);
      out[i] = fmt.bits === 16 ? v.getInt16(at, true) / 32768 : (bytes[at] - 128) / 128;
    }
  }
  return buffer;
}

// The platform's default sound, heard where an effect's file is missing: a short beep.
function defaultBeep(ctx) {
  const rate = ctx.sampleRate;
  const frames = Math.floor(rate * 0.2);
  const buffer = ctx.createBuffer(1, frames, rate);
  const out = buffer.getChannelData(0);
  for (let i = 0; i < frames; i++)
    out[i] = 0.3 * Math.sin((2 * Math.PI * 880 * i) / rate) * Math.min(1, (frames - i) / (rate * 0.02));
  return buffer;
}

// Root-mean-square level of what an analyser hears now.
function levelOf(analyser, scratch) {
  analyser.getFloatTimeDomainData(scratch);
  let sum = 0;
  for (let i = 0; i < scratch.length; i++) sum += scratch[i] * scratch[i];
  return Math.sqrt(sum / scratch.length);
}

export class GameAudio {
  // options: {now(): ms clock, loadSynth(ctx, destination): Promise<synth adapter>}
  // A synth adapter has play(midiBytes, offsetSeconds, onEnd), stop(), and duration.
  constructor(options = {}) {
    this.now = options.now || (() => performance.now());
    this.loadSynthImpl = options.loadSynth || null;
    this.buffers = new Map();
    this.effect = null;          // {node, name, offset} sounding now
    this.pendingEffect = null;   // {buffer, loop, at, name} asked for before sound started
    this.music = null;           // {bytes, at, onEnd} the music that should be playing
    this.synth = null;
    this.synthLoading = null;
    this.started = false;
    this._ctx = undefined;
  }

  // The audio context and its buses, made when first needed (after the first frame,
  // or at the first sound or key), so that opening the audio device does not delay
  // the page's first picture.
  get ctx() {
    if (this._ctx !== undefined) return this._ctx;
    const Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    this._ctx = Ctx ? new Ctx({ latencyHint: "interactive" }) : null;
    if (!this._ctx) return null;
    const c = this._ctx;
    this.master = c.createGain();
    this.musicBus = c.createGain();
    this.effectBus = c.createGain();
    this.analysers = {};
    for (const [name, bus] of [["music", this.musicBus], ["effects", this.effectBus], ["master", this.master]]) {
      const a = c.createAnalyser();
      a.fftSize = 2048;
      bus.connect(a);
      this.analysers[name] = a;
    }
    this.musicBus.connect(this.master);
    this.effectBus.connect(this.master);
    this.master.connect(c.destination);
    this.scratch = new Float32Array(2048);
    return c;
  }

  // The first key or click: sound may start. Called from the gesture's own handler.
  unlock() {
    if (!this.ctx || this.started) return Promise.resolve();
    this.started = true;
    const resumed = this.ctx.state === "running" ? Promise.resolve() : this.ctx.resume();
    return resumed.then(() => this.catchUp());
  }

  running() {
    return !!this.ctx && this.started && this.ctx.state === "running";
  }

  // What was asked for before sound started begins where it would be by now.
  catchUp() {
    const p = this.pendingEffect;
    this.pendingEffect = null;
    if (p) {
      const offset = (this.now() - p.at) / 1000;
      if (p.loop) this.startEffect(p.buffer, true, offset % p.buffer.duration, p.name);
      else if (offset < p.buffer.duration) this.startEffect(p.buffer, false, offset, p.name);
    }
    this.startMusicIfReady();
  }

  bufferFor(name, bytes) {
    if (!this.ctx) return null;
    const key = name || "";
    if (bytes) {
      const b = decodeWav(this.ctx, bytes);
      if (b) { this.buffers.set(key, b); return b; }
    } else if (this.buffers.has(key)) {
      return this.buffers.get(key);
    }
    if (!this.beep) this.beep = defaultBeep(this.ctx);
    return this.beep;
  }

  // sndPlaySound: name null stops the effect; any call cuts the effect now sounding.
  playSound(name, bytes, flags = 0) {
    if (!this.ctx) return true;
    this.stopEffect();
    this.pendingEffect = null;
    if (name == null) return true;
    const buffer = this.bufferFor(name, bytes);
    const loop = (flags & SND_LOOP) !== 0;
    if (this.running()) this.startEffect(buffer, loop, 0, name);
    else this.pendingEffect = { buffer, loop, at: this.now(), name };
    return true;
  }

  startEffect(buffer, loop, offset, name) {
    const node = this.ctx.createBufferSource();
    node.buffer = buffer;
    node.loop = loop;
    node.connect(this.effectBus);
    node.start(0, Math.max(0, offset));
    const effect = { node, name, offset: Math.max(0, offset) };
    node.onended = () => { if (this.effect === effect) this.effect = null; };
    this.effect = effect;
  }

  stopEffect() {
    if (!this.effect) return;
    try { this.effect.node.stop(); } catch { /* already ended */ }
    this.effect.node.disconnect();
    this.effect = null;
  }

  // Starts loading the synthesizer and its sound font (after the first frame).
  loadSynth() {
    if (!this.ctx || !this.loadSynthImpl) return Promise.resolve(null);
    if (!this.synthLoading) {
      this.synthLoading = this.loadSynthImpl(this.ctx, this.musicBus).then((synth) => {
        this.synth = synth;
        this.startMusicIfReady();
        return synth;
      }, (err) => {
        console.warn("tessvan: no music:", err);
        return null;
      });
    }
    return this.synthLoading;
  }

  // The music from its start; onEnd is called once when it has played to its end.
  musicPlay(bytes, onEnd) {
    this.musicClose();
    if (!bytes || bytes.length < 14) return false;
    this.music = { bytes, at: this.now(), onEnd, started: false };
    this.startMusicIfReady();
    return true;
  }

  musicReplay() {
    if (!this.music) return false;
    const { bytes, onEnd } = this.music;
    return this.musicPlay(bytes, onEnd);
  }

  musicClose() {
    if (this.music && this.music.started && this.synth) this.synth.stop();
    this.music = null;
  }

  startMusicIfReady() {
    const m = this.music;
    if (!m || m.started || !this.synth || !this.running()) return;
    m.started = true;
    const offset = (this.now() - m.at) / 1000;
    this.synth.play(m.bytes, offset, () => {
      if (this.music === m && m.onEnd) m.onEnd();
    });
  }

  // For tests and the page: the level each bus carries now (0 = silence).
  levels() {
    if (!this.ctx) return { music: 0, effects: 0, master: 0, state: "none" };
    return {
      music: levelOf(this.analysers.music, this.scratch),
      effects: levelOf(this.analysers.effects, this.scratch),
      master: levelOf(this.analysers.master, this.scratch),
      state: this.ctx.state,
      effect: this.effect ? this.effect.name : null,
      effectOffset: this.effect ? this.effect.offset : null,
      musicPlaying: !!(this.music && this.music.started),
    };
  }
}

// The SoundFont synthesizer: spessasynth_lib in an AudioWorklet, the General MIDI font
// fetched from the site. The sequencer plays a file once; its end is reported so the
// program restarts it, as its music player does on the desktop.
export function spessaSynthLoader({ processorUrl, soundFontUrl }) {
  return async (ctx, destination) => {
    const lib = await import("spessasynth_lib");
    const [font] = await Promise.all([
      fetch(soundFontUrl).then((r) => {
        if (!r.ok) throw new Error(`${soundFontUrl}: ${r.status}`);
        return r.arrayBuffer();
      }),
      ctx.audioWorklet.addModule(processorUrl),
    ]);
    const synth = new lib.WorkletSynthesizer(ctx);
    synth.connect(destination);
    await synth.soundBankManager.addSoundBank(font, "main");
    await synth.isReady;
    const seq = new lib.Sequencer(synth, { skipToFirstNoteOn: false });
    seq.loopCount = 0;
    let endHandler = null;
    let token = 0;
    seq.eventHandler.addEvent("songEnded", "tessvan", () => {
      const h = endHandler;
      endHandler = null;
      if (h) h();
    });
    return {
      play(bytes, offset, onEnd) {
        const mine = ++token;
        endHandler = onEnd;
        seq.loadNewSongList([{ binary: bytes.slice().buffer, fileName: "music.mid" }]);
        seq.loopCount = 0;
        seq.play();
        if (offset > 0.05) {
          // Join where the music would be by now; past its end it has ended already.
          const seek = () => {
            if (mine !== token) return;
            if (seq.duration > 0 && offset >= seq.duration) { seq.pause(); const h = endHandler; endHandler = null; if (h) h(); }
            else seq.currentTime = offset;
          };
          seq.duration > 0 ? seek() : setTimeout(seek, 0);
        }
      },
      stop() {
        token++;
        endHandler = null;
        seq.pause();
        synth.stopAll(true);
      },
    };
  };
}
