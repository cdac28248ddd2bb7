// Test support: a map renderer that records what the view asks of it.
import type { LatLng } from '../../simulation/types';
import type { CameraMove, MapRenderer, RendererKind, RendererOptions } from '../renderer/types';

/** A map that records what the view asks of it; tests fire its events. */
export class FakeMap implements MapRenderer {
  center: LatLng;
  zoom: number;
  moves: (CameraMove & { how: string })[] = [];
  styles: string[] = [];
  sources = new Map<string, unknown>();
  layers = new Set<string>();
  markers: { el: HTMLElement; at: LatLng; removed: boolean }[] = [];
  handlers: Record<string, ((p?: unknown) => void)[]> = {};
  removed = false;
  constructor(
    readonly kind: RendererKind,
    readonly opts: RendererOptions,
  ) {
    this.center = opts.center;
    this.zoom = opts.zoom;
  }
  fire(name: string, arg?: unknown) {
    for (const h of this.handlers[name] ?? []) h(arg);
  }
  private on =
    <T,>(name: string) =>
    (fn: (p: T) => void): void =>
      void (this.handlers[name] ??= []).push(fn as (p?: unknown) => void);
  onLoad = this.on<void>('load');
  onStyleLoad = this.on<void>('style.load');
  onIdle = this.on<void>('idle');
  onData = this.on<void>('data');
  onMoveEnd = this.on<void>('moveend');
  onClick = this.on<LatLng>('click');
  onDoubleClick = this.on<void>('dblclick');
  getCenter = () => this.center;
  getZoom = () => this.zoom;
  easeTo = (m: CameraMove) => this.move('ease', m);
  flyTo = (m: CameraMove) => this.move('fly', m);
  panBy = (dx: number, dy: number, duration: number) => void this.moves.push({ how: `pan ${dx},${dy}`, duration });
  zoomTo = (zoom: number, duration: number) => this.move('zoom', { zoom, duration });
  project = () => ({ x: 500, y: 20 });
  size = () => ({ width: 1000, height: 700 });
  disableDoubleClickZoom = () => {};
  setStyle = (id: string) => void this.styles.push(id);
  addMarker = (el: HTMLElement, at: LatLng) => {
    const m = { el, at, removed: false };
    this.markers.push(m);
    return { setPosition: (p: LatLng) => void (m.at = p), remove: () => void (m.removed = true) };
  };
  hasSource = (id: string) => this.sources.has(id);
  updateSource = (id: string, data: unknown) => void this.sources.set(id, data);
  addLine = (l: { id: string; source: string }, data: unknown) => {
    this.sources.set(l.source, data);
    this.layers.add(l.id);
  };
  removeLine = (l: { id: string; source: string }) => {
    this.sources.delete(l.source);
    this.layers.delete(l.id);
  };
  textLayers = () => ['label'];
  labels: unknown[] = [];
  setLayoutProperty = (_: string, __: string, v: unknown) => void this.labels.push(v);
  getLayoutProperty = () => undefined;
  hasLayer = (id: string) => this.layers.has(id);
  attributions: string[] = [];
  sourceAttributions = () => this.attributions;
  remove = () => void (this.removed = true);
  private move(how: string, m: CameraMove) {
    this.moves.push({ how, ...m });
    if (m.center) this.center = m.center;
    if (m.zoom !== undefined) this.zoom = m.zoom;
  }
  live = () => this.markers.filter((m) => !m.removed);
}
