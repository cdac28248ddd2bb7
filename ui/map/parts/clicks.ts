import type { LatLng, SimulationMode } from '../../simulation/types';
import { createClickSeparator } from '../clickSeparator';
import { SEARCH_SELECT_EVENT } from '../events';
import { cardInViewPan, clickEffect, DEFAULT_CARD_HEIGHT, searchFlyOffset, type ClickEffect } from '../mapRules';
import type { Camera } from './camera';
import { pointDetail, type MapContext, type MapPart } from './types';

const CARD_CHECK_DELAY_MS = 100;
const SEARCH_FLIGHT_MS = 800;

/** Turns clicks, double-clicks and search picks into the current mode's store edits. */
export function createClicks(ctx: MapContext, camera: Camera): MapPart {
  const { sim, container } = ctx;

  const keepCardInView = () => {
    const map = ctx.map();
    const target = sim.getState().teleportTarget;
    if (!map || !target) return;
    const card = container.querySelector<HTMLElement>('.teleport-card');
    const { x, y } = map.project(target);
    const { width, height } = map.size();
    const { dx, dy } = cardInViewPan(x, y, width, height, card?.offsetHeight || DEFAULT_CARD_HEIGHT);
    if (dx !== 0 || dy !== 0) map.panBy(dx, dy, 300);
  };

  const apply = (effect: ClickEffect) => {
    if (!effect) return;
    const s = sim.getState();
    if (effect.kind === 'addRoutePoint') s.addRoutePoint(effect.point);
    else {
      s.setTeleportTarget(effect.point);
      if (effect.keepCardInView) ctx.later(CARD_CHECK_DELAY_MS, keepCardInView);
    }
  };

  const clicks = createClickSeparator<LatLng>((p) => apply(clickEffect(sim.getState(), p)));

  // The pick acts in the mode it was made in, once the flight is over.
  ctx.on(SEARCH_SELECT_EVENT, (detail) => {
    const place = pointDetail(detail);
    if (!place || !ctx.map()) return;
    const mode: SimulationMode = sim.getState().mode;
    camera.fly({ center: place, duration: SEARCH_FLIGHT_MS, offset: searchFlyOffset(mode) }, () => {
      const effect = clickEffect(sim.getState(), place, mode);
      apply(effect && effect.kind === 'teleportTarget' ? { ...effect, keepCardInView: false } : effect);
    });
  });

  return {
    mapReady(map) {
      map.onClick((p) => clicks.click(p));
      map.onDoubleClick(() => {
        clicks.doubleClick();
        map.zoomTo(map.getZoom() + 1, 300);
      });
    },
    dispose: () => clicks.dispose(),
  };
}
