import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { useStore } from 'zustand';
import { Tooltip } from '../../shell/controls/Tooltip';
import { useTranslate } from '../../shell/i18n';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import { settingsStore } from '../../shell/settings/store';
import { THEME_CHANGED_EVENT } from '../../shell/theme/applyTheme';
import { darkThemeInForce, type SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import { createBrowserTicker } from '../ticker/browserTicker';
import type { Ticker } from '../ticker/ticker';
import { drawPad } from './drawPad';
import { DARK_PAD, LIGHT_PAD } from './padColours';
import { createPadControl, isTextEntry, keyAction, type PadControl } from './padControl';
import { easeHighlight, NO_HIGHLIGHT, padGeometry, pointerAngle, targetAt, type PadTarget, type Sector } from './padGeometry';
import { padPreferences } from './preferences';
import { emitStep } from './steps';
import '../../assets/styles/joystick.css';

const SECTOR_LABEL = {
  up: 'settings.sim.forward',
  right: 'settings.sim.turnRight',
  down: 'settings.sim.backward',
  left: 'settings.sim.turnLeft',
} as const;

// One for the app: a pad shown again after a mode switch reuses its Worker.
let appTicker: Ticker | null = null;
const sharedTicker = () => (appTicker ??= createBrowserTicker());

/** The shortest turn from `from` to the direction `to`, so an unwrapped heading never jumps a full circle. */
const nearestTurn = (from: number, to: number) => from + Math.atan2(Math.sin(to - from), Math.cos(to - from));

export interface JoystickPadProps {
  sim?: SimulationStore;
  settings?: SettingsStore;
  ticker?: Ticker;
}

/** The round pad: turn, step, drag the heading dot, and the auto-walk button; also owns the keyboard while shown. */
export function JoystickPad({ sim = simulationStore, settings = settingsStore, ticker }: JoystickPadProps) {
  const { t } = useTranslate();
  const heading = useStore(sim, (s) => s.joystickHeading);
  const autoWalk = useStore(sim, (s) => s.isAutoMoving);
  const size = useStore(settings, (s) => padPreferences(s.joystick).size);
  const [dark, setDark] = useState(() => darkThemeInForce(document));
  const [hover, setHover] = useState<PadTarget>(null);
  const [keySector, setKeySector] = useState<Sector | null>(null);
  const [dpr, setDpr] = useState(() => window.devicePixelRatio || 1);
  const canvas = useRef<HTMLCanvasElement>(null);
  const control = useRef<PadControl | null>(null);
  const highlight = useRef(NO_HIGHLIGHT);
  const swallowClick = useRef(false);
  const geometry = padGeometry(size);

  const paint = () => {
    const c = canvas.current?.getContext('2d');
    if (!c) return;
    c.setTransform(dpr, 0, 0, dpr, (size / 2) * dpr, (size / 2) * dpr);
    const s = sim.getState();
    drawPad(c, {
      heading: s.joystickHeading,
      highlight: highlight.current,
      autoWalk: s.isAutoMoving,
      colours: dark ? DARK_PAD : LIGHT_PAD,
      geometry,
    });
  };
  const paintRef = useRef(paint);
  paintRef.current = paint;

  useEffect(() => {
    const pad = createPadControl({
      sim,
      ticker: ticker ?? sharedTicker(),
      now: () => performance.now(),
      emit: (step) => emitStep(window, step),
      rotationSensitivity: () => padPreferences(settings.getState().joystick).rotationSensitivity,
      onHeldChange: setKeySector,
    });
    control.current = pad;
    const onKeyDown = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || isTextEntry(document.activeElement)) return;
      // An auto-repeat does nothing more, but still keeps the page from scrolling.
      if (e.repeat ? keyAction(e.key) !== null : pad.keyDown(e.key)) e.preventDefault();
    };
    const onKeyUp = (e: KeyboardEvent) => pad.keyUp(e.key);
    const onBlur = () => {
      pad.releaseAll();
      setHover(null);
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('blur', onBlur);
      pad.dispose();
      control.current = null;
    };
  }, [sim, settings, ticker]);

  useEffect(() => {
    const onTheme = () => setDark(darkThemeInForce(document));
    window.addEventListener(THEME_CHANGED_EVENT, onTheme);
    return () => window.removeEventListener(THEME_CHANGED_EVENT, onTheme);
  }, []);

  // A window moved to a screen of another density draws sharp again.
  useEffect(() => {
    const query = window.matchMedia?.(`(resolution: ${dpr}dppx)`);
    const onChange = () => setDpr(window.devicePixelRatio || 1);
    query?.addEventListener('change', onChange);
    return () => query?.removeEventListener('change', onChange);
  }, [dpr]);

  useLayoutEffect(() => paintRef.current(), [heading, autoWalk, dark, size, dpr]);

  // A held key lights its sector; the pointer's only while no key is held.
  const lit = keySector ?? (hover?.kind === 'sector' ? hover.sector : null);
  useEffect(() => {
    let frame = 0;
    const step = () => {
      const { next, settled } = easeHighlight(highlight.current, lit);
      highlight.current = next;
      paintRef.current();
      frame = settled ? 0 : requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [lit]);

  const local = (e: { clientX: number; clientY: number }) => {
    const r = canvas.current!.getBoundingClientRect();
    return { x: e.clientX - r.left - size / 2, y: e.clientY - r.top - size / 2 };
  };

  const onPointerDown = (e: ReactPointerEvent<HTMLCanvasElement>) => {
    if (e.button !== 0) return;
    const { x, y } = local(e);
    const s = sim.getState();
    const target = targetAt(x, y, s.joystickHeading, geometry);
    swallowClick.current = target?.kind === 'dot' || target?.kind === 'ring';
    if (target?.kind === 'ring') s.setJoystickHeading(nearestTurn(s.joystickHeading, pointerAngle(x, y)));
    if (target?.kind !== 'dot') return;
    e.preventDefault();
    // The pointer's angle is followed continuously, so crossing the bottom does not spin the heading round.
    let angle = pointerAngle(x, y);
    const offset = angle - s.joystickHeading;
    const onMove = (m: PointerEvent) => {
      const p = local(m);
      angle = nearestTurn(angle, pointerAngle(p.x, p.y));
      sim.getState().setJoystickHeading(angle - offset);
    };
    const onUp = () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('pointercancel', onUp);
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    window.addEventListener('pointercancel', onUp);
  };

  const onClick = (e: ReactMouseEvent<HTMLCanvasElement>) => {
    if (swallowClick.current) {
      swallowClick.current = false;
      return;
    }
    const { x, y } = local(e);
    const target = targetAt(x, y, sim.getState().joystickHeading, geometry);
    if (target?.kind === 'centre') sim.getState().setAutoMoving(!sim.getState().isAutoMoving);
    else if (target?.kind === 'sector') control.current?.click(target.sector);
  };

  const tip =
    hover?.kind === 'sector'
      ? t(SECTOR_LABEL[hover.sector])
      : hover?.kind === 'centre'
        ? t(autoWalk ? 'route.pause' : 'route.startMove')
        : null;

  return (
    <div
      className="joystick-pad"
      data-testid="joystick-pad"
      data-lit={lit ?? ''}
      style={{ width: size, height: size }}
      dir="ltr"
    >
      <Tooltip label={tip ?? ''} hidden={!tip}>
        <canvas
          ref={canvas}
          width={Math.round(size * dpr)}
          height={Math.round(size * dpr)}
          style={{ width: size, height: size, cursor: hover ? 'pointer' : 'default' }}
          data-testid="joystick-canvas"
          aria-label={t('mode.joystick')}
          onPointerDown={onPointerDown}
          onPointerMove={(e) => {
            const { x, y } = local(e);
            setHover(targetAt(x, y, sim.getState().joystickHeading, geometry));
          }}
          onPointerLeave={() => setHover(null)}
          onClick={onClick}
        />
      </Tooltip>
    </div>
  );
}
